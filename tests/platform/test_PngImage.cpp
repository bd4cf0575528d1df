#include "platform/PngImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The program's pictures and the frame Fusion draws group boxes with come out in the same pixels
// as Qt's own PNG reader gives.
TEST(PngImage, ReadsAsQtReads) {
    QStringList files = QDir(QStringLiteral(":/resources/icons/png")).entryList();
    for (QString& file : files)
        file.prepend(QStringLiteral(":/resources/icons/png/"));
    files << QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    ASSERT_GT(files.size(), 30);
    for (const QString& file : files) {
        const QImage ours = ReadPng(file);
        ASSERT_FALSE(ours.isNull()) << file.toStdString();
        QImageReader reader(file, "png");
        EXPECT_EQ(premultiplied(ours), premultiplied(reader.read())) << file.toStdString();
    }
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
        EXPECT_TRUE(ReadPng(path).isNull()) << path.toStdString();
}

} // namespace
