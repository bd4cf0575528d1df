#include "gui/PngImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// The program's pictures and the frame Fusion draws group boxes with are read, in their own sizes,
// without loading an image-format plug-in (each test case runs in its own process).
TEST(PngImage, ReadsWithoutImagePlugins) {
    if (imagePluginLoaded())
        GTEST_SKIP()
            << "an earlier test in this process loaded an image plug-in (ctest runs each test alone)";
    QStringList files = QDir(QStringLiteral(":/resources/icons/png")).entryList();
    for (QString& file : files)
        file.prepend(QStringLiteral(":/resources/icons/png/"));
    files << QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    ASSERT_GT(files.size(), 30);
    for (const QString& file : files) {
        const QImage image = readPng(file);
        EXPECT_FALSE(image.isNull()) << file.toStdString();
        // copy-16.png: a square of 16 pixels.
        const QString side = file.section(u'-', -1).section(u'.', 0, 0);
        if (side.toInt() > 0) {
            EXPECT_EQ(image.size(), QSize(side.toInt(), side.toInt())) << file.toStdString();
        }
    }
    EXPECT_FALSE(imagePluginLoaded());
}

TEST(PngImage, MissingOrBrokenFilesGiveNoImage) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile png(QStringLiteral(":/resources/icons/png/copy-16.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png.readAll().left(60)); // the header, then the data cut off
    out.close();
    for (const QString& path : {dir.filePath(QStringLiteral("none.png")), broken, dir.path()})
        EXPECT_TRUE(readPng(path).isNull()) << path.toStdString();
}

} // namespace
