#pragma once

#include <QByteArray>
#include <QString>

// INI ("profile") files with the conventions the settings and language files were made with:
// section and key names match without regard to case, blanks around a value are dropped, one
// pair of matching quotes is removed, a value is cut at 2047 characters, and a write changes one
// line and leaves every other byte of the file as it was.
namespace IniFile {

inline constexpr int MaxValueLength = 2047;

// Pure rules over a file's bytes, for tests and fuzzers.
// readValue: the value of the first matching key, or nullopt-like `found == false`.
QString readValue(const QByteArray& content, const QString& section, const QString& key,
                  bool* found = nullptr);
QByteArray writeValue(const QByteArray& content, const QString& section, const QString& key,
                      const QString& value);

// Integer text as the settings were always read: decimal with an optional sign, or hexadecimal
// after "$", "0x" or "0X". Anything else (also overflow) gives `defaultValue`.
int parseInteger(const QString& text, int defaultValue, bool* ok = nullptr);

// One complete file access per call: nothing is cached between calls.
QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue);
int readInteger(const QString& path, const QString& section, const QString& key, int defaultValue);
// Raises EIniFileException("Unable to write to <path>") when the file cannot be replaced; the old
// file then stays as it was. The new content is written to a temporary file and renamed over the
// old one, so a crash or a full disk never leaves a torn settings file. A write that would not
// change what a reader of the key gets is not made, so it never fails.
void writeString(const QString& path, const QString& section, const QString& key, const QString& value);
void writeInteger(const QString& path, const QString& section, const QString& key, int value);

} // namespace IniFile
