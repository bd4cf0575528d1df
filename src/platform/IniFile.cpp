#include "platform/IniFile.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IniFile {
namespace {

struct Line {
    qsizetype begin = 0;   // offset of the line in the content
    qsizetype bodyEnd = 0; // offset where its terminator starts
    qsizetype end = 0;     // offset after its terminator
};

QString decode(QByteArrayView bytes) {
    // The file's own BOM is skipped by the line reader; one inside a value is part of the value.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text) {
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// The line that starts at `pos` (which is below the content's size).
Line lineAt(const QByteArray& content, qsizetype pos) {
    const qsizetype n = content.size();
    Line line;
    line.begin = pos;
    const qsizetype nl = content.indexOf('\n', pos);
    if (nl < 0) {
        // A last line without a line break; a stray CR there still ends its text.
        line.end = n;
        line.bodyEnd = (n > pos && content[n - 1] == '\r') ? n - 1 : n;
    } else {
        line.end = nl + 1;
        line.bodyEnd = (nl > pos && content[nl - 1] == '\r') ? nl - 1 : nl;
    }
    return line;
}

QByteArrayView body(const QByteArray& content, const Line& line) {
    QByteArrayView v(content.constData() + line.begin, line.bodyEnd - line.begin);
    if (line.begin == 0 && v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    return v;
}

// Whether the line is a section header; `name` gets the bytes of the section's name.
bool sectionHeader(QByteArrayView v, QByteArrayView* name) {
    v = trimBlanks(v);
    if (v.isEmpty() || v[0] != '[')
        return false;
    v = v.sliced(1);
    const qsizetype close = v.indexOf(']');
    if (close >= 0)
        v = v.first(close);
    *name = trimBlanks(v);
    return true;
}

bool isComment(QByteArrayView v) {
    v = trimBlanks(v);
    return !v.isEmpty() && (v[0] == ';' || v[0] == '#');
}

// Splits "key=value"; false when the line holds no key.
bool splitKey(QByteArrayView v, QByteArrayView* key, QByteArrayView* value) {
    if (isComment(v))
        return false;
    const qsizetype eq = v.indexOf('=');
    if (eq < 0)
        return false;
    *key = trimBlanks(v.first(eq));
    *value = v.sliced(eq + 1);
    return !key->isEmpty();
}

bool isAscii(QByteArrayView v) {
    for (const char c : v) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A section or key name looked for without regard to case. Names are ASCII in practice, and then
// a file's ASCII bytes are compared as they stand, which gives what decoding and comparing with
// Unicode case folding gives; any other name or candidate takes that longer way.
class Name {
public:
    explicit Name(const QString& name) : m_name(name) {
        m_isAscii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (m_isAscii)
            m_ascii = name.toLatin1();
    }

    bool asciiOnly() const { return m_isAscii; }

    bool matches(QByteArrayView candidate) const {
        if (m_isAscii && isAscii(candidate)) {
            if (candidate.size() != m_ascii.size())
                return false;
            for (qsizetype i = 0; i < candidate.size(); ++i) {
                if (asciiLower(candidate[i]) != asciiLower(m_ascii[i]))
                    return false;
            }
            return true;
        }
        return decode(candidate).compare(m_name, Qt::CaseInsensitive) == 0;
    }

private:
    QString m_name;
    QByteArray m_ascii;
    bool m_isAscii = false;
};

QString cleanValue(QByteArrayView raw) {
    QString value = decode(trimBlanks(raw));
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.sliced(1, value.size() - 2);
    }
    if (value.size() > MaxValueLength)
        value.truncate(MaxValueLength);
    return value;
}

// Where section and key are: the section's header line, the key's line, and the last non-blank
// line of the section. A reader stops at the key; a writer needs the whole section.
struct Location {
    std::optional<Line> section;
    std::optional<Line> key;
    Line lastInSection;
};

enum class Scan { UntilKey, WholeSection };

Location locate(const QByteArray& content, const QString& section, const QString& key, Scan scan) {
    const Name sectionWanted(section);
    const Name keyWanted(key);
    Location loc;
    bool inSection = false;
    for (qsizetype pos = 0; pos < content.size();) {
        const Line line = lineAt(content, pos);
        pos = line.end;
        const QByteArrayView v = body(content, line);
        QByteArrayView name;
        if (sectionHeader(v, &name)) {
            if (inSection)
                break;
            if (sectionWanted.matches(name)) {
                inSection = true;
                loc.section = loc.lastInSection = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimBlanks(v).isEmpty())
            loc.lastInSection = line;
        QByteArrayView k, val;
        if (!loc.key && splitKey(v, &k, &val) && keyWanted.matches(k)) {
            loc.key = line;
            if (scan == Scan::UntilKey)
                break;
        }
    }
    return loc;
}

QByteArray lineEnding(const QByteArray& content) {
    return content.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
}

// Ends a last line that has no line break. A stray CR there gets its LF only: a second CR would
// stay in that line's text.
void endLastLine(QByteArray& result, const QByteArray& eol) {
    if (result.endsWith('\r'))
        result.append('\n');
    else if (!result.isEmpty() && !result.endsWith('\n'))
        result.append(eol);
}

// A settings read opens the file afresh for each key, so the read is kept to four system calls:
// open, size, one read of the whole file and close (QFile takes seven, and twice the time).
// Nothing when the file cannot be opened.
std::optional<QByteArray> readFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    QByteArray content;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // Room for one byte more than the size: a read that stops short of the room, having
        // reached the size, has met the end of the file. A read that stops short before the size
        // (a signal, some network file systems) goes on, as does a file that grew meanwhile.
        const qsizetype size = qsizetype(status.st_size);
        qsizetype length = 0;
        content.resize(size + 1);
        for (;;) {
            const ssize_t n = ::read(fd, content.data() + length, size_t(content.size() - length));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            length += n;
            if (length < content.size() && length >= size)
                break;
            if (length == content.size())
                content.resize(content.size() * 2);
        }
        content.resize(length);
    } else {
        // Not a plain file (a pipe, a device): read to its end the general way.
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly))
            content = file.readAll();
    }
    ::close(fd);
    return content;
}

// Root may write anywhere, so permission bits are checked by hand: a file or directory that
// carries no write bit at all counts as read-only.
bool hasNoWriteBit(const QFileInfo& info) {
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & writeBits) == 0;
}

[[noreturn]] void refuse(const QString& path) {
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(path), path);
}

} // namespace

QString readValue(const QByteArray& content, const QString& section, const QString& key, bool* found) {
    const Location loc = locate(content, section, key, Scan::UntilKey);
    if (found)
        *found = loc.key.has_value();
    if (!loc.key)
        return {};
    QByteArrayView k, value;
    splitKey(body(content, *loc.key), &k, &value);
    return cleanValue(value);
}

QByteArray writeValue(const QByteArray& content, const QString& section, const QString& key,
                      const QString& value) {
    const Location loc = locate(content, section, key, Scan::WholeSection);
    const QByteArray eol = lineEnding(content);
    QByteArray result;
    result.reserve(content.size() + key.size() + value.size() + section.size() + 8);

    if (loc.key) {
        const Line& line = *loc.key;
        const QByteArrayView v = body(content, line);
        QByteArrayView k, old;
        splitKey(v, &k, &old);
        // Keep the key's own spelling and whatever stood before it on the line (a BOM).
        const qsizetype keyStart = k.data() - content.constData();
        result.append(content.constData(), keyStart);
        result.append(k.data(), k.size());
        result.append('=');
        result.append(encode(value));
        result.append(content.constData() + line.bodyEnd, content.size() - line.bodyEnd);
        return result;
    }

    const QByteArray newLine = encode(key) + '=' + encode(value) + eol;
    if (loc.section) {
        const Line& after = loc.lastInSection;
        result.append(content.constData(), after.end);
        endLastLine(result, eol); // the file may have ended without a line break
        result.append(newLine);
        result.append(content.constData() + after.end, content.size() - after.end);
        return result;
    }

    result = content;
    endLastLine(result, eol);
    result.append('[' + encode(section) + ']' + eol);
    result.append(newLine);
    return result;
}

int Parsed::Names::add(qsizetype begin, qsizetype size, const QByteArray& content) {
    const int index = int(m_spans.size());
    m_spans.append({begin, size});
    const QByteArrayView name(content.constData() + begin, size);
    if (isAscii(name)) {
        if (!m_ascii.contains(AsciiName{name})) // a later spelling of the same name never wins
            m_ascii.insert(AsciiName{name}, index);
    } else {
        m_other.append(index);
    }
    return index;
}

int Parsed::Names::find(const QString& wanted, const QByteArray& content) const {
    const Name name(wanted);
    const auto matches = [&](int index) {
        const Span& span = m_spans.at(index);
        return name.matches(QByteArrayView(content.constData() + span.begin, span.size));
    };
    if (!name.asciiOnly()) {
        // Decoded and compared with Unicode case folding, like the line-by-line reader.
        for (int i = 0; i < int(m_spans.size()); ++i) {
            if (matches(i))
                return i;
        }
        return -1;
    }
    const QByteArray ascii = wanted.toLatin1();
    const int first = m_ascii.value(AsciiName{ascii}, -1);
    // A name that is not ASCII in the file can still fold to an ASCII one (the Kelvin sign to "k");
    // the earlier of the two is the one a reader from the top meets.
    for (const int i : m_other) {
        if (first >= 0 && i > first)
            break;
        if (matches(i))
            return i;
    }
    return first;
}

Parsed::Parsed(QByteArray content) : m_content(std::move(content)) {
    Section* current = nullptr;
    for (qsizetype pos = 0; pos < m_content.size();) {
        const Line line = lineAt(m_content, pos);
        pos = line.end;
        const QByteArrayView v = body(m_content, line);
        QByteArrayView name;
        if (sectionHeader(v, &name)) {
            m_sectionNames.add(name.data() - m_content.constData(), name.size(), m_content);
            current = &m_sections.emplace_back();
            continue;
        }
        QByteArrayView key, value;
        if (current && splitKey(v, &key, &value)) {
            current->keys.add(key.data() - m_content.constData(), key.size(), m_content);
            current->values.append({value.data() - m_content.constData(), value.size()});
        }
    }
}

std::optional<Parsed> Parsed::load(const QString& path) {
    std::optional<QByteArray> content = readFile(path);
    if (!content)
        return std::nullopt;
    return Parsed(std::move(*content));
}

QString Parsed::value(const QString& section, const QString& key, bool* found) const {
    // Only the first section of a name counts, as for readValue.
    const int s = m_sectionNames.find(section, m_content);
    const int k = s < 0 ? -1 : m_sections.at(s).keys.find(key, m_content);
    if (found)
        *found = k >= 0;
    if (k < 0)
        return {};
    const Span& span = m_sections.at(s).values.at(k);
    return cleanValue(QByteArrayView(m_content.constData() + span.begin, span.size));
}

int parseInteger(const QString& text, int defaultValue, bool* ok) {
    QStringView s(text);
    while (!s.isEmpty() && s.front().isSpace())
        s = s.sliced(1);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.sliced(1);
    } else if (s.startsWith(u"0x") || s.startsWith(u"0X")) {
        base = 16;
        s = s.sliced(2);
    }
    if (ok)
        *ok = false;
    if (s.isEmpty())
        return defaultValue;
    qint64 magnitude = 0;
    for (const QChar c : s) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f'
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base)
            return defaultValue;
        magnitude = magnitude * base + digit;
        if (magnitude > qint64(std::numeric_limits<quint32>::max()))
            return defaultValue;
    }
    qint64 value = negative ? -magnitude : magnitude;
    if (base == 16 && !negative && value > std::numeric_limits<int>::max())
        value -= qint64(1) << 32; // hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    if (ok)
        *ok = true;
    return int(value);
}

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue) {
    const QByteArray content = readFile(path).value_or(QByteArray());
    bool found = false;
    const QString value = readValue(content, section, key, &found);
    return found ? value : defaultValue;
}

int readInteger(const QString& path, const QString& section, const QString& key, int defaultValue) {
    return parseInteger(readString(path, section, key, QString()), defaultValue);
}

namespace {
// Whether writing `value` changes what a reader of the key gets.
bool changesValue(const QByteArray& content, const QString& section, const QString& key,
                  const QString& value) {
    bool found = false;
    const QString stored = readValue(content, section, key, &found);
    // A value longer than a reader sees cannot be compared, so it is always written.
    return !found || value.size() > MaxValueLength ||
           stored != readValue(writeValue(content, section, key, value), section, key);
}
} // namespace

void writeString(const QString& path, const QString& section, const QString& key, const QString& value) {
    const QFileInfo info(path);
    QByteArray content;
    if (info.exists()) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            refuse(path);
        content = file.readAll();
        // Nothing to change, nothing to write: a read-only file is no error then.
        if (!changesValue(content, section, key, value))
            return;
        if (hasNoWriteBit(info))
            refuse(path);
    }
    const QFileInfo dirInfo(info.absolutePath());
    if (!dirInfo.isDir() || hasNoWriteBit(dirInfo))
        refuse(path);
    const QByteArray updated = writeValue(content, section, key, value);

    QSaveFile out(path);
    // Unbuffered, so that a full disk fails the write itself instead of passing unnoticed
    // through a buffer flushed on commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(updated) != updated.size() ||
        !out.commit())
        refuse(path);
}

void writeInteger(const QString& path, const QString& section, const QString& key, int value) {
    writeString(path, section, key, QString::number(value));
}

} // namespace IniFile
