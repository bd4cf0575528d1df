#include "settings/Settings.h"

#include "settings/SettingKeys.h"

#include "platform/AppPaths.h"
#include "platform/Exception.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFileInfo>

SettingValueBase::SettingValueBase(Settings* settings, const SettingKeys::Key& key) : m_key(key) {
    settings->m_values.append(this);
}

Settings::Settings() : m_file(AppPaths::settingsFile()) {}

// The values of the new Settings registered themselves as they were made; they take the other's
// values one by one, both lists being in the order of the members.
Settings::Settings(const Settings& other)
    : m_file(other.m_file), m_languageFile(other.m_languageFile), m_unreadable(other.m_unreadable) {
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_values[i]->assign(*other.m_values[i]);
}

Settings& Settings::operator=(const Settings& other) {
    if (this == &other)
        return *this;
    m_file = other.m_file;
    m_languageFile = other.m_languageFile;
    m_unreadable = other.m_unreadable;
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_values[i]->assign(*other.m_values[i]);
    return *this;
}

void Settings::load() {
    m_unreadable.clear();
    for (SettingValueBase* value : std::as_const(m_values))
        value->load(m_file, &m_unreadable);
}

QList<const SettingKeys::Key*> Settings::keys() const {
    QList<const SettingKeys::Key*> keys;
    for (const SettingValueBase* value : m_values)
        keys.append(&value->key());
    return keys;
}

QString Settings::unreadableMessage(QString pattern, const QString& entry) const {
    if (pattern.isEmpty())
        pattern =
            QStringLiteral("The value of %s in section [%s] of %s cannot be read; its default is used.");
    for (const QString& arg :
         {entry.section(u'/', 1), entry.section(u'/', 0, 0), QDir::toNativeSeparators(m_file)}) {
        const qsizetype at = pattern.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        pattern.replace(at, 2, arg);
    }
    return pattern;
}

QString Settings::unreadableMessage(const QString& one, QString many, const QStringList& entries) const {
    if (entries.size() == 1)
        return unreadableMessage(one, entries.constFirst());
    if (many.isEmpty())
        many = QStringLiteral("These values in %s cannot be read; their defaults are used:");
    many.replace(QStringLiteral("%s"), QDir::toNativeSeparators(m_file));
    for (const QString& entry : entries)
        many +=
            QStringLiteral("\n[") + entry.section(u'/', 0, 0) + QStringLiteral("] ") + entry.section(u'/', 1);
    return many;
}

QString LanguageFileOf(const QString& name) {
    const QString file = QStringLiteral("./Languages/") + name + QStringLiteral(".lng");
    // The file is looked for where the windows will read it, whatever the current directory is.
    if (!name.isEmpty() && QFileInfo::exists(AppPaths::resolveDataFile(file)))
        return file;
    return QStringLiteral("./Languages/English.lng");
}

void Settings::resolveLanguageFile() {
    const QString chosen = SettingKeys::readText(m_file, SettingKeys::DisplayLanguage);
    if (!chosen.isEmpty()) {
        // A choice whose file is missing shows English and stays saved, for when the file is back.
        m_languageFile = LanguageFileOf(chosen);
        return;
    }
    const QString abbreviation = GetLocaleString(LOCALE_SABBREVLANGNAME);
    QString name = abbreviation == u"CHS"   ? QStringLiteral("Chinese-Simp")
                   : abbreviation == u"CHT" ? QStringLiteral("Chinese-Trad")
                                            : QStringLiteral("English");
    m_languageFile = LanguageFileOf(name);
    if (!m_languageFile.endsWith(u'/' + name + QStringLiteral(".lng")))
        name = QStringLiteral("English"); // no file for the locale's language
    // Written last: the language is in force whether or not the file takes it. A folder that cannot
    // be written (a portable copy on read-only media) is no news before the user changes anything.
    try {
        SettingKeys::writeText(m_file, SettingKeys::DisplayLanguage, name);
    } catch (const EIniFileException&) {
    }
}
