/*
 * Tests loadGifResource and clearImage with a real QLabel. The named GIF is looked up in upper
 * case (a request for "bar" finds "BAR" and reports "BAR") in a resource bundle in the temporary
 * app folder. The GIF then plays in the label, sized to the picture, and the bundle is
 * unregistered again whether loading worked or failed. For non-GIF content, writeBundle compiles a
 * replacement bundle with Qt's rcc, and those cases are skipped when rcc is absent.
 */
#include "gui/GifResource.h"
#include "platform/Exception.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMovie>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// loadGifResource returns the error text, or an empty string on success. The other tests compare
// against it directly.
QString failureOf(QLabel* label, const QString& name) {
    return loadGifResource(label, name);
}

// Builds a bundle whose "GIF/BAR" holds `content` with rcc, as the build does for the real one.
bool writeBundle(const TempAppDir& dir, const QByteArray& content) {
    // rcc ships in Qt's library executables folder, not on PATH. Without it no bundle can be
    // built, and the caller skips.
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
    if (!QFile::exists(rcc))
        return false;
    // The .qrc maps bar.bin to alias BAR under prefix /GIF, so the loader sees it as ":/GIF/BAR"
    // whatever bytes it holds.
    dir.write(QStringLiteral("src/bar.bin"), content);
    dir.write(QStringLiteral("src/bundle.qrc"),
              "<RCC><qresource prefix=\"/GIF\"><file alias=\"BAR\">bar.bin</file></qresource></RCC>");
    QProcess process;
    // `-binary` makes a standalone resource file that can be registered at run time. It is written
    // under the name the test then expects loadGifResource to open.
    process.start(rcc, {QStringLiteral("-binary"), dir.file(QStringLiteral("src/bundle.qrc")),
                        QStringLiteral("-o"), dir.file(QStringLiteral("MorvaneSys.DLL"))});
    // waitForFinished uses Qt's default 30-second limit. A timeout or a non-zero exit code both
    // count as failure.
    return process.waitForFinished() && process.exitCode() == 0;
}

TEST(LoadGifResource, ShowsTheAnimationAndReleasesTheBundle) {
    TempAppDir dir(true);
    QLabel label;
    ASSERT_EQ(loadGifResource(&label, QStringLiteral("bar")), QString());
    QMovie* movie = label.movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(label.size(), QSize(16, 13)) << "sized to the picture";
    // Once the bundle is unregistered, its resource path no longer resolves.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/GIF/BAR"))) << "bundle still registered";
    // Every frame still decodes after the bundle is gone: the movie reads its own copy.
    ASSERT_GT(movie->frameCount(), 1);
    // Pausing keeps the movie's timer from moving frames while the loop steps through them by
    // hand.
    movie->setPaused(true);
    ASSERT_TRUE(movie->jumpToFrame(0));
    for (int frame = 1; frame < movie->frameCount(); ++frame) {
        EXPECT_TRUE(movie->jumpToNextFrame()) << frame;
        EXPECT_FALSE(movie->currentPixmap().isNull()) << frame;
    }

    clearImage(&label);
    EXPECT_EQ(label.movie(), nullptr);
    // A second showing leaves no animation of the first one behind.
    ASSERT_EQ(loadGifResource(&label, QStringLiteral("BAR")), QString());
    // Exactly one QMovie child shows that the first movie was deleted by clearImage, not just
    // detached from the label.
    EXPECT_EQ(label.findChildren<QMovie*>().size(), 1);
}

TEST(LoadGifResource, MissingBundleOrResource) {
    TempAppDir withoutBundle;
    QLabel label;
    EXPECT_EQ(failureOf(&label, QStringLiteral("bar")), QStringLiteral("Resource BAR not found"));
    EXPECT_EQ(label.movie(), nullptr);

    TempAppDir withBundle(true);
    // The bundle exists here but has no SPIN entry, so this exercises the resource-not-found path
    // with the bundle registered.
    EXPECT_EQ(failureOf(&label, QStringLiteral("spin")), QStringLiteral("Resource SPIN not found"));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/GIF/BAR"))) << "released after a failure too";
}

TEST(LoadGifResource, ResourceThatIsNotAGif) {
    TempAppDir dir;
    QFile svg(QStringLiteral(":/resources/icons/open.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // Three bodies that are not a valid GIF: an SVG document, a GIF header followed by junk, and
    // no bytes at all.
    const QByteArray cases[] = {svg.readAll(), QByteArray("GIF89a broken"), QByteArray()};
    for (const QByteArray& content : cases) {
        // Each pass rewrites the bundle in the same folder, so every case loads freshly built
        // content.
        if (!writeBundle(dir, content))
            GTEST_SKIP() << "rcc is not available";
        QLabel label;
        const QString message = failureOf(&label, QStringLiteral("bar"));
        // Only the start of the message is fixed; whatever follows it may vary by case.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Resource BAR is not a valid GIF image")))
            << message.toStdString();
        EXPECT_EQ(label.movie(), nullptr);
        EXPECT_TRUE(label.findChildren<QMovie*>().isEmpty());
    }
}

} // namespace
