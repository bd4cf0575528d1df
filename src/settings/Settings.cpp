#include "settings/Settings.h"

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
    const QString& file = File;
    const QString general = QStringLiteral("General");
    const QString connection = QStringLiteral("Connection");
    Translator = 0;
    Direction = IniReadInteger(file, general, QStringLiteral("Direction")) == 0
                    ? TranslationDirection::EnglishToSpanish
                    : TranslationDirection::SpanishToEnglish;
    AutoPaste = IniReadBool(file, general, QStringLiteral("AutoPaste"));
    AutoCopy = IniReadBool(file, general, QStringLiteral("AutoCopy"));
    // On unless the file says otherwise.
    SystemClipboard = IniReadString(file, general, QStringLiteral("SystemClipboard")).isEmpty() ||
                      IniReadBool(file, general, QStringLiteral("SystemClipboard"));
    DisplayLanguage = IniReadString(file, general, QStringLiteral("DisplayLanguage"));
    NoProxy = IniReadBool(file, connection, QStringLiteral("NoProxy"));
    if (IniReadString(file, connection, QStringLiteral("NoProxy")).isEmpty())
        NoProxy = true;
    Address = IniReadString(file, connection, QStringLiteral("Address"));
    Unreadable.clear();
    Port = IniReadString(file, connection, QStringLiteral("Port"));
    if (bool number = false; !Port.isEmpty() && (IniFile::parseInteger(Port, 0, &number), !number)) {
        Unreadable.append(connection + QStringLiteral("/Port"));
        Port.clear();
    }
    UserName = IniReadString(file, connection, QStringLiteral("UserName"));
    Password = DataProtection::unprotect(IniReadString(file, connection, QStringLiteral("Password")));
    const std::int32_t engine = IniReadInteger(file, general, QStringLiteral("Engine"));
    Engine = engine == 1 ? EngineChoice::Offline : engine == 2 ? EngineChoice::Libre : EngineChoice::Web;
    LiveTranslate = IniReadBool(file, general, QStringLiteral("LiveTranslate"));
    const QString libre = QStringLiteral("LibreTranslate");
    LibreUrl = IniReadString(file, libre, QStringLiteral("URL"));
    LibreApiKey = DataProtection::unprotect(IniReadString(file, libre, QStringLiteral("ApiKey")));
    OfflineFallback = IniReadString(file, general, QStringLiteral("OfflineFallback")).isEmpty() ||
                      IniReadBool(file, general, QStringLiteral("OfflineFallback"));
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

QString LanguageFileOf(const QString& name) {
    const QString file = QStringLiteral("./Languages/") + name + QStringLiteral(".lng");
    // The file is looked for where the components will read it, whatever the current directory is.
    if (!name.isEmpty() && QFileInfo::exists(AppPaths::resolveDataFile(file)))
        return file;
    return QStringLiteral("./Languages/English.lng");
}

void Settings::ResolveLanguageFile() {
    const QString general = QStringLiteral("General");
    const QString key = QStringLiteral("DisplayLanguage");
    const QString chosen = IniReadString(File, general, key);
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
        IniWriteString(File, general, key, name);
    } catch (const EIniFileException&) {
    }
}
