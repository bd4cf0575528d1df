// The language-file lookups on arbitrary file bytes. The input's first line names the section and
// the key ("section|key"); the rest is the file. For the key and its font-size and charset keys:
// reading never fails and matches names without regard to case, the integer reads agree with
// their own spelling, the file parsed once answers as the line-by-line reader does, and the
// bracket rule removes exactly one enclosing pair of "<" ">" (an empty value shows the built-in text),
// and filling a message's marks never fails.
#include "platform/LanguageText.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    fprintf(stderr, "%s: [%s]\n", what, qPrintable(text));
    abort();
}

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 128)
            return false;
    }
    return true;
}

void checkBracket(const QString& value) {
    const QString result = LanguageText::shown(value, QStringLiteral("built in"));
    const bool wrapped = value.size() >= 2 && value.startsWith(u'<') && value.endsWith(u'>');
    if (value.isEmpty() ? result != u"built in" : wrapped ? u'<' + result + u'>' != value : result != value)
        fail("bracket rule", value);
}

// Filling leaves a text without arguments as it is; with arguments that carry marks of their own
// it never fails.
void checkFill(const QString& text) {
    if (MessageText::fill(text, {}) != text)
        fail("fill without arguments", text);
    MessageText::fill(text, {QStringLiteral("%s%1"), QStringLiteral("%2%s"), text});
}

// Decimal text checked against the C library; hexadecimal through its own 32-bit spelling.
void checkInteger(const QString& text) {
    bool ok = false;
    bool okOther = false;
    const int value = IniFile::parseInteger(text, 0, &ok);
    const int other = IniFile::parseInteger(text, -1, &okOther);
    if (ok != okOther || (ok && value != other) || (!ok && (value != 0 || other != -1)))
        fail("integer default", text);

    if (isAscii(text) && !text.contains(QChar(0)) && !text.contains(u'$') && !text.contains(u'x') &&
        !text.contains(u'X')) {
        const QByteArray bytes = text.toLatin1();
        char* end = nullptr;
        errno = 0;
        const long long reference = std::strtoll(bytes.constData(), &end, 10);
        const bool okReference = end != bytes.constData() && *end == '\0' && errno == 0 &&
                                 reference >= INT_MIN && reference <= INT_MAX;
        if (okReference != ok || (ok && reference != value))
            fail("decimal integer", text);
    }
    if (ok) {
        bool back = false;
        if (IniFile::parseInteger(QString::number(value), 1, &back) != value || !back)
            fail("decimal round trip", text);
        const QString hex = u'$' + QString::number(static_cast<unsigned>(value), 16);
        if (IniFile::parseInteger(hex, 1, &back) != value || !back)
            fail("hexadecimal round trip", text);
    }
}

void checkKey(const QByteArray& content, const IniFile::Parsed& parsed, const QString& section,
              const QString& key) {
    bool found = false;
    const QString value = IniFile::readValue(content, section, key, &found);
    if (value.size() > IniFile::MaxValueLength || value.contains(u'\n') || (!found && !value.isEmpty()))
        fail("read value", value);
    bool foundParsed = false;
    if (parsed.value(section, key, &foundParsed) != value || foundParsed != found)
        fail("parsed file", value);
    if (isAscii(section) && isAscii(key)) {
        bool foundOther = false;
        const QString other = IniFile::readValue(content, section.toUpper(), key.toLower(), &foundOther);
        if (foundOther != found || other != value)
            fail("case of names", value);
    }
    checkInteger(value);
    checkBracket(value);
    checkFill(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray header = lineEnd < 0 ? input : input.first(lineEnd);
    const QByteArray content = lineEnd < 0 ? QByteArray() : input.sliced(lineEnd + 1);
    const qsizetype bar = header.indexOf('|');
    const QString section = QString::fromUtf8(bar < 0 ? header : header.first(bar));
    const QString key = bar < 0 ? QString() : QString::fromUtf8(header.sliced(bar + 1));

    const IniFile::Parsed parsed(content);
    checkKey(content, parsed, section, key);
    checkKey(content, parsed, section, key + QStringLiteral("_FontSize"));
    checkKey(content, parsed, section, key + QStringLiteral("_FontCharset"));
    // The rule also holds for text that never came through the reader.
    checkBracket(QString::fromUtf8(content));
    return 0;
}
