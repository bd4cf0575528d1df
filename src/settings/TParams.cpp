#include "settings/TParams.h"

#include "platform/DataProtection.h"
#include "platform/IniFile.h"

TParams Params;
QString SettingsFileName;
QString LanguageFileName;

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

void ReadSettingsFile(TParams& params, const QString& file) {
    const QString general = QStringLiteral("General");
    const QString connection = QStringLiteral("Connection");
    params.Translator = 0;
    params.Direction = IniReadInteger(file, general, QStringLiteral("Direction"));
    params.AutoPaste = IniReadBool(file, general, QStringLiteral("AutoPaste"));
    params.AutoCopy = IniReadBool(file, general, QStringLiteral("AutoCopy"));
    // On unless the file says otherwise.
    params.SystemClipboard = IniReadString(file, general, QStringLiteral("SystemClipboard")).isEmpty() ||
                             IniReadBool(file, general, QStringLiteral("SystemClipboard"));
    params.DisplayLanguage = IniReadString(file, general, QStringLiteral("DisplayLanguage"));
    params.NoProxy = IniReadBool(file, connection, QStringLiteral("NoProxy"));
    if (IniReadString(file, connection, QStringLiteral("NoProxy")).isEmpty())
        params.NoProxy = true;
    params.Address = IniReadString(file, connection, QStringLiteral("Address"));
    params.Port = IniReadString(file, connection, QStringLiteral("Port"));
    params.UserName = IniReadString(file, connection, QStringLiteral("UserName"));
    params.Password = DataProtection::unprotect(IniReadString(file, connection, QStringLiteral("Password")));
    params.Engine = IniReadInteger(file, general, QStringLiteral("Engine")) == 1 ? 1 : 0;
    params.OfflineFallback = IniReadString(file, general, QStringLiteral("OfflineFallback")).isEmpty() ||
                             IniReadBool(file, general, QStringLiteral("OfflineFallback"));
}
