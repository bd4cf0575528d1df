#include "gui/GifResource.h"
#include "platform/CurlLibrary.h"
#include "gui/Dialogs.h"
#include "gui/TranslationPane.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "translation/ServiceAddress.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QRawFont>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// libcurl and the libraries it needs are loaded by the first translation, not by the start-up.
// Each test case runs in a process of its own, so nothing before it has loaded the library.
class Startup : public MainWindowFixture {
protected:
    void TearDown() override {
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }
};

TEST_F(Startup, HttpLibraryIsLoadedByTheFirstTranslationOnly) {
    LocalHttpServer service([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply::json(R"({"sentences":[{"trans":"Hola"}]})");
    });
    qputenv(ServiceAddress::EnvironmentVariable, service.baseUrl());
    if (CurlLibrary::isLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded libcurl (ctest runs each test alone)";
    MainWindow& w = createAndShow();
    EXPECT_FALSE(CurlLibrary::isLoaded());

    w.findChild<TranslationPane*>(QStringLiteral("E1"))->showPlainText(QStringLiteral("Hello"));
    w.translation()->translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.translation()->isRunning(); }, 60000));
    EXPECT_EQ(w.findChild<TranslationPane*>(QStringLiteral("e2"))->toPlainText(), QStringLiteral("Hola"));
    EXPECT_TRUE(CurlLibrary::isLoaded());
}

// The window with its pictures and group boxes, shown and painted, loads no image-format plug-in:
// each would bring its library (WebP, TIFF, JPEG, ...). The busy animation's GIF reader comes from
// Qt's own plug-in folder with the first translation.
TEST_F(Startup, ImagePluginsComeWithTheBusyAnimationOnly) {
    const auto loaded = [](const QString& part) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(part));
    };
    const auto imagePluginLoaded = [&loaded] { return loaded(QStringLiteral("/imageformats/")); };
    if (imagePluginLoaded())
        GTEST_SKIP()
            << "an earlier test in this process loaded an image plug-in (ctest runs each test alone)";
    MainWindow& w = createAndShow();
    w.grab();
    EXPECT_FALSE(imagePluginLoaded());
    auto* busy = w.findChild<QLabel*>(QStringLiteral("ImgLoad"));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(loadGifResource(busy, QStringLiteral("bar")), QString());
    EXPECT_TRUE(
        loaded(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqgif.so")));
    clearImage(busy);
}

// The windows are laid out for Tahoma; where the system lacks it, the application object (the
// tests run under the program's own) makes the fonts-wine copy available, in both weights.
TEST(StartupFonts, TahomaIsAvailable) {
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Tahoma")));
    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("Tahoma"));
        font.setBold(bold);
        // The face the text is drawn with, not the family asked for.
        const QRawFont face = QRawFont::fromFont(font);
        EXPECT_EQ(face.familyName(), QStringLiteral("Tahoma")) << bold;
        EXPECT_EQ(face.weight() >= QFont::Bold, bold);
    }
}

} // namespace
