/*
 * Turns a POSIX locale name, such as one taken from LC_ALL, LC_MESSAGES or LANG, into the
 * three-letter language abbreviation that Windows uses, and serves it through GetLocaleString for
 * LOCALE_SABBREVLANGNAME. The codeset and modifier are stripped, the rest is parsed with QLocale,
 * and Chinese is decided by its script or territory. Other languages go through a table scanned in
 * order, and anything the table lacks falls back to the upper-cased ISO language code.
 */
#include "platform/Locale.h"

#include <QLocale>

#include <array>

namespace Locale {
namespace {

struct Abbreviation {
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's primary form
    const char* name;
};

// The names Windows gives the common locales; the first matching row wins.
constexpr std::array<Abbreviation, 32> Table{{
    {QLocale::English, QLocale::UnitedStates, "ENU"},
    {QLocale::English, QLocale::UnitedKingdom, "ENG"},
    {QLocale::English, QLocale::Australia, "ENA"},
    {QLocale::English, QLocale::Canada, "ENC"},
    {QLocale::English, QLocale::Ireland, "ENI"},
    {QLocale::English, QLocale::NewZealand, "ENZ"},
    {QLocale::English, QLocale::AnyTerritory, "ENU"},
    {QLocale::Spanish, QLocale::Mexico, "ESM"},
    {QLocale::Spanish, QLocale::AnyTerritory, "ESN"},
    {QLocale::German, QLocale::Austria, "DEA"},
    {QLocale::German, QLocale::Switzerland, "DES"},
    {QLocale::German, QLocale::AnyTerritory, "DEU"},
    {QLocale::French, QLocale::Canada, "FRC"},
    {QLocale::French, QLocale::Belgium, "FRB"},
    {QLocale::French, QLocale::Switzerland, "FRS"},
    {QLocale::French, QLocale::AnyTerritory, "FRA"},
    {QLocale::Italian, QLocale::AnyTerritory, "ITA"},
    {QLocale::Portuguese, QLocale::Brazil, "PTB"},
    {QLocale::Portuguese, QLocale::AnyTerritory, "PTG"},
    {QLocale::Dutch, QLocale::AnyTerritory, "NLD"},
    {QLocale::Russian, QLocale::AnyTerritory, "RUS"},
    {QLocale::Polish, QLocale::AnyTerritory, "PLK"},
    {QLocale::Japanese, QLocale::AnyTerritory, "JPN"},
    {QLocale::Korean, QLocale::AnyTerritory, "KOR"},
    {QLocale::Swedish, QLocale::AnyTerritory, "SVE"},
    {QLocale::Danish, QLocale::AnyTerritory, "DAN"},
    {QLocale::Finnish, QLocale::AnyTerritory, "FIN"},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, "NOR"},
    {QLocale::Turkish, QLocale::AnyTerritory, "TRK"},
    {QLocale::Greek, QLocale::AnyTerritory, "ELL"},
    {QLocale::Czech, QLocale::AnyTerritory, "CSY"},
    {QLocale::Hungarian, QLocale::AnyTerritory, "HUN"},
}};

} // namespace

QString abbreviatedLanguageName(const QString& localeName) {
    // Drops the codeset and the modifier: "de_AT.UTF-8@euro" becomes "de_AT".
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    // Names that select no language give an empty answer.
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return {};
    // A name QLocale cannot parse yields the C locale, which the final fallback turns into an
    // empty answer.
    const QLocale locale(name);
    if (locale.language() == QLocale::Chinese) {
        // Script decides; the territories stand for their usual script when none is named.
        if (locale.script() == QLocale::TraditionalHanScript)
            return QStringLiteral("CHT");
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macao:
            // An explicit script overrides the territory: "zh_Hans_HK" gives CHS, while plain
            // "zh_HK" gives CHT.
            return name.contains(u"Hans") ? QStringLiteral("CHS") : QStringLiteral("CHT");
        default:
            // Mainland and every other territory, for example "zh_CN" or "zh_SG", give CHS.
            return QStringLiteral("CHS");
        }
    }
    // First match wins, so each territory row must precede its language's AnyTerritory row:
    // "en_CA" gives ENC, and "en_IN" falls through to ENU.
    for (const Abbreviation& row : Table) {
        if (row.language == locale.language() &&
            (row.territory == QLocale::AnyTerritory || row.territory == locale.territory()))
            return QLatin1String(row.name);
    }
    // Unknown languages: the ISO code in capitals, which is never CHS or CHT.
    return locale.language() == QLocale::C ? QString() : QLocale::languageToCode(locale.language()).toUpper();
}

QString systemLocaleName() {
    // The first non-empty variable decides, in POSIX precedence: LC_ALL, then LC_MESSAGES, then
    // LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    // With nothing set, the result is "C", which abbreviatedLanguageName maps to an empty string.
    return QStringLiteral("C");
}

} // namespace Locale

QString GetLocaleString(int item) {
    // Every other item gives an empty string.
    if (item != LOCALE_SABBREVLANGNAME)
        return {};
    const QString value = Locale::abbreviatedLanguageName(Locale::systemLocaleName());
    // A result longer than 18 characters is returned as empty.
    return value.size() > 18 ? QString() : value;
}
