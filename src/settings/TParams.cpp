/*
 * Holds the program's settings in the globals Params, SettingsFileName and LanguageFileName. Thin
 * wrappers over IniFile read and write them one key at a time in the INI settings file, and their
 * reads default to 0 or empty. ReadSettingsFile fills a TParams from a file and turns missing keys
 * into defaults. ResolveLanguageFile needs SettingsFileName set first: it picks the interface
 * language file from the saved choice or the system locale, and saves the locale's choice.
 */
#include "settings/TParams.h"

#include "localization/LanguageFiles.h"
#include "platform/DataProtection.h"
#include "platform/ErrorReport.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"

TParams Params;
QString SettingsFileName;
QString LanguageFileName;

// A missing key reads as 0, so false; any nonzero number, such as 2, reads as true.
bool IniReadBool(const QString& file, const QString& section, const QString& key) {
    return IniFile::readInteger(file, section, key, 0) != 0;
}

std::int32_t IniReadInteger(const QString& file, const QString& section, const QString& key) {
    return IniFile::readInteger(file, section, key, 0);
}

QString IniReadString(const QString& file, const QString& section, const QString& key) {
    return IniFile::readString(file, section, key, QString());
}

// Written as the text "1" or "0", which IniReadBool reads back through IniFile::readInteger.
void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value) {
    IniFile::writeString(file, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniWriteInteger(const QString& file, const QString& section, const QString& key, std::int32_t value) {
    IniFile::writeInteger(file, section, key, value);
}

void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value) {
    IniFile::writeString(file, section, key, value);
}

void ReadSettingsFile(TParams& params, const QString& file) {
    const QString general = QStringLiteral("General");
    const QString connection = QStringLiteral("Connection");
    // Translator is not read from the file; it is always 0 here.
    params.Translator = 0;
    params.Direction = IniReadInteger(file, general, QStringLiteral("Direction"));
    params.AutoPaste = IniReadBool(file, general, QStringLiteral("AutoPaste"));
    params.AutoCopy = IniReadBool(file, general, QStringLiteral("AutoCopy"));
    // On unless the file says otherwise.
    params.SystemClipboard = IniReadString(file, general, QStringLiteral("SystemClipboard")).isEmpty() ||
                             IniReadBool(file, general, QStringLiteral("SystemClipboard"));
    params.DisplayLanguage = IniReadString(file, general, QStringLiteral("DisplayLanguage"));
    params.NoProxy = IniReadBool(file, connection, QStringLiteral("NoProxy"));
    // Only a missing or empty value turns NoProxy on, while a present "0" keeps the false read
    // above. SystemClipboard and OfflineFallback get the same rule through their isEmpty checks.
    if (IniReadString(file, connection, QStringLiteral("NoProxy")).isEmpty())
        params.NoProxy = true;
    params.Address = IniReadString(file, connection, QStringLiteral("Address"));
    params.Port = IniReadString(file, connection, QStringLiteral("Port"));
    params.UserName = IniReadString(file, connection, QStringLiteral("UserName"));
    // The file holds the password protected, and Params keeps it plain.
    params.Password = DataProtection::unprotect(IniReadString(file, connection, QStringLiteral("Password")));
    // Only 1 gives 1; a 2 or any other number reads as 0.
    params.Engine = IniReadInteger(file, general, QStringLiteral("Engine")) == 1 ? 1 : 0;
    params.OfflineFallback = IniReadString(file, general, QStringLiteral("OfflineFallback")).isEmpty() ||
                             IniReadBool(file, general, QStringLiteral("OfflineFallback"));
}

void ResolveLanguageFile() {
    const QString general = QStringLiteral("General");
    const QString key = QStringLiteral("DisplayLanguage");
    // Reads the file named by SettingsFileName, which must be set before this runs.
    const QString chosen = IniReadString(SettingsFileName, general, key);
    if (!chosen.isEmpty()) {
        // A choice whose file is missing shows English and stays saved, for when the file is back.
        LanguageFileName = LanguageFileOf(chosen);
        return;
    }
    const QString abbreviation = GetLocaleString(LOCALE_SABBREVLANGNAME);
    QString name = abbreviation == u"CHS"   ? QStringLiteral("Chinese-Simp")
                   : abbreviation == u"CHT" ? QStringLiteral("Chinese-Trad")
                                            : QStringLiteral("English");
    LanguageFileName = LanguageFileOf(name);
    // For example, a CHT locale with no Chinese-Trad.lng makes LanguageFileOf return English.lng,
    // so English is saved, matching the file in force.
    if (!LanguageFileName.endsWith(u'/' + name + QStringLiteral(".lng")))
        name = QStringLiteral("English"); // no file for the locale's language
    // Written last: the language is in force whether or not the file takes it.
    ErrorReport::tryOrShow([&] { IniWriteString(SettingsFileName, general, key, name); });
}
