/*
 * Checks that Locale::abbreviatedLanguageName turns a POSIX locale name into a three-letter
 * language abbreviation, and that GetLocaleString answers from LC_ALL.
 */
#include "platform/Locale.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace {

TEST(Locale, AbbreviatedLanguageNames) {
    // Codeset and @modifier parts are ignored. Chinese splits by territory: CN and SG give CHS,
    // while TW, HK and MO give CHT. C, POSIX and an empty name give an empty text.
    const struct {
        const char* locale;
        const char* abbreviation;
    } rows[] = {{"zh_CN.UTF-8", "CHS"}, {"zh_SG", "CHS"},
                {"zh_TW.UTF-8", "CHT"}, {"zh_HK", "CHT"},
                {"zh_MO", "CHT"},       {"en_US.UTF-8", "ENU"},
                {"en_GB", "ENG"},       {"es_ES.UTF-8", "ESN"},
                {"de_DE@euro", "DEU"},  {"C", ""},
                {"POSIX", ""},          {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(Locale::abbreviatedLanguageName(QString::fromLatin1(row.locale)),
                  QLatin1String(row.abbreviation))
            << row.locale;
    // For a language outside these rows, the test rules out only the two Chinese answers.
    const QString unknown = Locale::abbreviatedLanguageName(QStringLiteral("sw_KE"));
    EXPECT_NE(unknown, QStringLiteral("CHS"));
    EXPECT_NE(unknown, QStringLiteral("CHT"));
}

TEST(Locale, GetLocaleStringFollowsTheEnvironment) {
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_TW.UTF-8");
    EXPECT_EQ(GetLocaleString(LOCALE_SABBREVLANGNAME), QStringLiteral("CHT"));
    qputenv("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(GetLocaleString(LOCALE_SABBREVLANGNAME), QStringLiteral("CHS"));
    EXPECT_EQ(GetLocaleString(0x1234), QString()) << "items this platform does not know are empty";
    // LC_ALL is put back as it was; if it was unset or empty, it is removed.
    if (saved.isEmpty())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
}

} // namespace
