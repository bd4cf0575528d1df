#include "gui/AppFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The application object added fonts-wine's Tahoma at its start; each test starts from the
// system's fonts alone and puts it back.
class AppFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QLatin1String(AppFonts::WineFontFolder) + QStringLiteral("/tahoma.ttf")))
            GTEST_SKIP() << "fonts-wine is not installed";
        QFontDatabase::removeAllApplicationFonts();
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
            GTEST_SKIP() << "the system has Tahoma of its own";
    }
    void TearDown() override { AppFonts::useTahoma(); }
};

// Both faces come from fonts-wine, and a second call finds them there.
TEST_F(AppFontsTest, TahomaComesFromFontsWine) {
    ASSERT_EQ(AppFonts::useTahoma(), AppFonts::Tahoma::FromWine);
    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("Tahoma"));
        font.setBold(bold);
        // The face the text is drawn with, not the family asked for.
        const QRawFont face = QRawFont::fromFont(font);
        EXPECT_EQ(face.familyName(), QStringLiteral("Tahoma")) << bold;
        EXPECT_EQ(face.weight() >= QFont::Bold, bold);
    }
    EXPECT_EQ(AppFonts::useTahoma(), AppFonts::Tahoma::Installed);
}

// Without fonts-wine's files the system's stand-in stays.
TEST_F(AppFontsTest, WithoutTheFilesTahomaIsMissing) {
    QTemporaryDir empty;
    EXPECT_EQ(AppFonts::useTahoma(empty.path()), AppFonts::Tahoma::Missing);
    EXPECT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Tahoma")));
}

} // namespace
