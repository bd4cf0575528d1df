#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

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

// A file's sections and keys found once, for a reader of many keys (a language file applied to a
// window): each lookup answers what readValue answers over the same bytes, without scanning them.
class Parsed {
public:
    Parsed() = default; // an empty file
    explicit Parsed(QByteArray content);
    // Nothing when the file cannot be opened (it is missing); a directory reads as an empty file.
    static std::optional<Parsed> load(const QString& path);

    QString value(const QString& section, const QString& key, bool* found = nullptr) const;

private:
    struct Span {
        qsizetype begin = 0;
        qsizetype size = 0;
    };
    // Names in file order; a lookup gives the first that matches, without regard to case.
    class Names {
    public:
        int add(qsizetype begin, qsizetype size, const QByteArray& content);
        int find(const QString& wanted, const QByteArray& content) const; // -1 when none
    private:
        // An ASCII name, compared and hashed without regard to case; a view into the content,
        // which is never changed, or into the name looked for.
        struct AsciiName {
            QByteArrayView bytes;
            static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
            friend bool operator==(AsciiName a, AsciiName b) {
                return std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end(),
                                  [](char x, char y) { return lower(x) == lower(y); });
            }
            friend size_t qHash(AsciiName name, size_t seed) {
                for (const char c : name.bytes)
                    seed = seed * 31 + static_cast<unsigned char>(lower(c));
                return seed;
            }
        };
        QList<Span> m_spans;
        QHash<AsciiName, int> m_ascii; // each ASCII name to its first index
        QList<int> m_other;            // the indices of the names that are not ASCII
    };
    struct Section {
        Names keys;
        QList<Span> values; // raw, as readValue cleans them
    };
    QByteArray m_content;
    Names m_sectionNames;
    std::vector<Section> m_sections;
};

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
