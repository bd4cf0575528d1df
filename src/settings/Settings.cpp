#include "settings/Settings.h"

#include "settings/SettingKeys.h"

#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFileInfo>

Settings::Settings() : File(AppPaths::settingsFile()) {}

bool IniReadBool(const QString& file, const QString& section, const QString& key) {
    return IniFile::readInteger(file, section, key, 0) != 0;
}

std::int32_t IniReadInteger(const QString& file, const QString& section, const QString& key) {
    return IniFile::readInteger(file, section, key, 0);
}

QString IniReadString(const QString& file, const QString& section, const QString& key) {
    return IniFile::readString(file, section, key, QString());
}

void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value) {
    IniFile::writeString(file, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniWriteInteger(const QString& file, const QString& section, const QString& key, std::int32_t value) {
    IniFile::writeInteger(file, section, key, value);
}

void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value) {
    IniFile::writeString(file, section, key, value);
}

void Settings::Load() {
    using namespace SettingKeys;
    Unreadable.clear();
    QStringList* const unreadable = &Unreadable;
    Translator = 0;
    Direction = readBool(File, SettingKeys::Direction, unreadable) ? TranslationDirection::SpanishToEnglish
                                                                   : TranslationDirection::EnglishToSpanish;
    AutoPaste = readBool(File, SettingKeys::AutoPaste, unreadable);
    AutoCopy = readBool(File, SettingKeys::AutoCopy, unreadable);
    SystemClipboard = readBool(File, SettingKeys::SystemClipboard, unreadable);
    DisplayLanguage = readText(File, SettingKeys::DisplayLanguage);
    NoProxy = readBool(File, SettingKeys::NoProxy, unreadable);
    Address = readText(File, SettingKeys::Address);
    Port = readText(File, SettingKeys::Port, unreadable);
    UserName = readText(File, SettingKeys::UserName);
    Password = readText(File, SettingKeys::Password);
    Engine = EngineOfFileValue(readInteger(File, SettingKeys::Engine, unreadable));
    LiveTranslate = readBool(File, SettingKeys::LiveTranslate, unreadable);
    LibreUrl = readText(File, SettingKeys::LibreUrl);
    LibreApiKey = readText(File, SettingKeys::LibreApiKey);
    OfflineFallback = readBool(File, SettingKeys::OfflineFallback, unreadable);
}

QString Settings::UnreadableMessage(QString pattern, const QString& entry) const {
    if (pattern.isEmpty())
        pattern =
            QStringLiteral("The value of %s in section [%s] of %s cannot be read; its default is used.");
    for (const QString& arg :
         {entry.section(u'/', 1), entry.section(u'/', 0, 0), QDir::toNativeSeparators(File)}) {
        const qsizetype at = pattern.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        pattern.replace(at, 2, arg);
    }
    return pattern;
}

QString Settings::UnreadableMessage(const QString& one, QString many, const QStringList& entries) const {
    if (entries.size() == 1)
        return UnreadableMessage(one, entries.constFirst());
    if (many.isEmpty())
        many = QStringLiteral("These values in %s cannot be read; their defaults are used:");
    many.replace(QStringLiteral("%s"), QDir::toNativeSeparators(File));
    for (const QString& entry : entries)
        many +=
            QStringLiteral("\n[") + entry.section(u'/', 0, 0) + QStringLiteral("] ") + entry.section(u'/', 1);
    return many;
}

QString LanguageFileOf(const QString& name) {
    const QString file = QStringLiteral("./Languages/") + name + QStringLiteral(".lng");
    // The file is looked for where the components will read it, whatever the current directory is.
    if (!name.isEmpty() && QFileInfo::exists(AppPaths::resolveDataFile(file)))
        return file;
    return QStringLiteral("./Languages/English.lng");
}

void Settings::ResolveLanguageFile() {
    const QString chosen = SettingKeys::readText(File, SettingKeys::DisplayLanguage);
    if (!chosen.isEmpty()) {
        // A choice whose file is missing shows English and stays saved, for when the file is back.
        LanguageFile = LanguageFileOf(chosen);
        return;
    }
    const QString abbreviation = GetLocaleString(LOCALE_SABBREVLANGNAME);
    QString name = abbreviation == u"CHS"   ? QStringLiteral("Chinese-Simp")
                   : abbreviation == u"CHT" ? QStringLiteral("Chinese-Trad")
                                            : QStringLiteral("English");
    LanguageFile = LanguageFileOf(name);
    if (!LanguageFile.endsWith(u'/' + name + QStringLiteral(".lng")))
        name = QStringLiteral("English"); // no file for the locale's language
    // Written last: the language is in force whether or not the file takes it. A folder that cannot
    // be written (a portable copy on read-only media) is no news before the user changes anything.
    try {
        SettingKeys::writeText(File, SettingKeys::DisplayLanguage, name);
    } catch (const EIniFileException&) {
    }
}
