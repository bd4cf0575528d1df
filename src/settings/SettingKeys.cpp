#include "settings/SettingKeys.h"

#include "platform/DataProtection.h"
#include "platform/IniFile.h"

#include <optional>

namespace SettingKeys {

namespace {

QString stored(const QString& file, const Key& key) {
    return IniFile::readString(file, key.sectionName(), key.keyName(), QString());
}

// Whether the file holds the key at all, empty or not (a value never holds a line break).
bool present(const QString& file, const Key& key) {
    return IniFile::readString(file, key.sectionName(), key.keyName(), QStringLiteral("\n")) != u"\n";
}

void noteUnreadable(const Key& key, QStringList* unreadable) {
    if (unreadable)
        unreadable->append(key.sectionName() + u'/' + key.keyName());
}

// The number the file holds for `key`, when it holds one within the key's range.
std::optional<int> number(const QString& text, const Key& key, QStringList* unreadable) {
    bool ok = false;
    const int value = IniFile::parseInteger(text, 0, &ok);
    const bool ranged = key.type != Type::Bool;
    if (!ok || (ranged && (value < key.minimum || value > key.maximum))) {
        noteUnreadable(key, unreadable);
        return std::nullopt;
    }
    return value;
}

} // namespace

bool readBool(const QString& file, const Key& key, QStringList* unreadable) {
    const QString text = stored(file, key);
    if (text.isEmpty())
        return key.defaultNumber != 0;
    return number(text, key, unreadable).value_or(key.defaultNumber) != 0;
}

int readInteger(const QString& file, const Key& key, QStringList* unreadable) {
    const QString text = stored(file, key);
    if (text.isEmpty())
        return key.defaultNumber;
    return number(text, key, unreadable).value_or(key.defaultNumber);
}

QString readText(const QString& file, const Key& key, QStringList* unreadable) {
    const QString text = stored(file, key);
    switch (key.type) {
    case Type::Secret:
        return DataProtection::unprotect(text);
    case Type::Port:
        return text.isEmpty() || number(text, key, unreadable) ? text : QString();
    default:
        // A missing key gives the key's default text; an empty value stays empty.
        return key.defaultText && !present(file, key) ? QString::fromUtf8(key.defaultText) : text;
    }
}

void writeBool(const QString& file, const Key& key, bool value) {
    if (key.writtenWhenSet && value == (key.defaultNumber != 0) && stored(file, key).isEmpty())
        return;
    IniFile::writeString(file, key.sectionName(), key.keyName(),
                         value ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeInteger(const QString& file, const Key& key, int value) {
    if (key.writtenWhenSet && value == key.defaultNumber && stored(file, key).isEmpty())
        return;
    IniFile::writeInteger(file, key.sectionName(), key.keyName(), value);
}

void writeText(const QString& file, const Key& key, const QString& value) {
    const QString before = stored(file, key);
    if (key.writtenWhenSet && value.isEmpty() && before.isEmpty() && !key.defaultText)
        return;
    // A key with a default text: its default is not written while the file lacks the key.
    if (key.writtenWhenSet && key.defaultText && value == QString::fromUtf8(key.defaultText) &&
        !present(file, key))
        return;
    QString text = value;
    if (key.type == Type::Secret && !value.isEmpty()) {
        // An unchanged secret keeps its stored form, so saving it again writes the same bytes.
        const bool unchanged =
            DataProtection::isProtected(before) && DataProtection::unprotect(before) == value;
        text = unchanged ? before : DataProtection::protect(value);
    }
    IniFile::writeString(file, key.sectionName(), key.keyName(), text);
}

} // namespace SettingKeys
