#include "platform/AppFonts.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

// A configuration of the system's fonts of its own, so the process's fonts are left alone.
Config systemFonts() {
    return Config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
}

// The file the configuration draws `name` ("Tahoma", "Tahoma:bold") from.
QString faceFile(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    QString path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

class AppFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
            GTEST_SKIP() << "fonts-wine is not installed";
        if (AppFonts::RegisterTahoma(config.get(), QString()) == AppFonts::Tahoma::Installed)
            GTEST_SKIP() << "the system has Tahoma of its own";
        config = systemFonts(); // the probe above may have added the files
    }
    Config config = systemFonts();
};

// Both faces come through the program's folder of links, and a second call finds them there.
TEST_F(AppFontsTest, TahomaComesThroughTheFolderOfLinks) {
    const QString folder = TempAppDir::buildDirectory() + QStringLiteral("/fonts");
    ASSERT_EQ(AppFonts::RegisterTahoma(config.get(), folder), AppFonts::Tahoma::FromFolder);
    EXPECT_EQ(faceFile(config.get(), "Tahoma"), folder + QStringLiteral("/tahoma.ttf"));
    EXPECT_EQ(faceFile(config.get(), "Tahoma:bold"), folder + QStringLiteral("/tahomabd.ttf"));
    EXPECT_EQ(AppFonts::RegisterTahoma(config.get(), folder), AppFonts::Tahoma::Installed);
}

// Without the folder (or with links that lead nowhere) the files are read themselves.
TEST_F(AppFontsTest, WithoutTheFolderTheFilesAreRead) {
    QTemporaryDir empty;
    QFile::link(QStringLiteral("/nonexistent/tahoma.ttf"), empty.filePath(QStringLiteral("tahoma.ttf")));
    ASSERT_EQ(AppFonts::RegisterTahoma(config.get(), empty.path()), AppFonts::Tahoma::FromFiles);
    EXPECT_EQ(faceFile(config.get(), "Tahoma:bold"), QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
}

} // namespace
