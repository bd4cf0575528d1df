// The INI rules on arbitrary file bytes: reading never fails, and a written key reads back while
// every other line of the file stays as it was.
#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString pickName(const uint8_t*& data, size_t& size) {
    static const char alphabet[] = "abcXYZ_09";
    QString name;
    const size_t length = size ? 1 + data[0] % 6 : 1;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = i + 1 < size ? data[i + 1] : uint8_t(i);
        name += QLatin1Char(alphabet[byte % (sizeof(alphabet) - 1)]);
    }
    const size_t used = std::min(size, length + 1);
    data += used;
    size -= used;
    return name;
}

// A value without line breaks or blanks at its ends.
QString pickValue(const uint8_t*& data, size_t& size) {
    const size_t length = size ? std::min<size_t>(data[0], size - 1) : 0;
    QString value =
        QString::fromUtf8(reinterpret_cast<const char*>(data + (size ? 1 : 0)), qsizetype(length));
    value.remove(u'\n').remove(u'\r').remove(QChar(0xFFFD));
    value = value.trimmed();
    const size_t used = std::min(size, length + 1);
    data += used;
    size -= used;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString section = pickName(data, size);
    const QString key = pickName(data, size);
    const QString value = pickValue(data, size);
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));

    bool found = false;
    const QString before = IniFile::readValue(content, section, key, &found);
    if (before.size() > IniFile::MaxValueLength)
        abort();
    IniFile::parseInteger(before, 0);

    const QByteArray written = IniFile::writeValue(content, section, key, value);
    // A value whose own text is trimmed or cut differently by the reader is not a round trip case.
    if (value.toUtf8().contains('\0') || value.size() > IniFile::MaxValueLength)
        return 0;
    // One pair of enclosing quotes is removed on reading.
    QString expected = value;
    if (expected.size() >= 2 && (expected.front() == u'"' || expected.front() == u'\'') &&
        expected.back() == expected.front())
        expected = expected.sliced(1, expected.size() - 2);
    bool foundAfter = false;
    const QString after = IniFile::readValue(written, section, key, &foundAfter);
    if (!foundAfter || after != expected) {
        if (getenv("FUZZ_DEBUG"))
            fprintf(stderr, "section=%s key=%s value=%s\ncontent=%s\nwritten=%s\nafter=%s\n",
                    qPrintable(section), qPrintable(key), qPrintable(value), content.toHex().constData(),
                    written.toHex().constData(), qPrintable(after));
        abort();
    }

    // Everything outside the changed region is byte for byte the same.
    qsizetype prefix = 0;
    while (prefix < content.size() && prefix < written.size() && content[prefix] == written[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < content.size() - prefix && suffix < written.size() - prefix &&
           content[content.size() - 1 - suffix] == written[written.size() - 1 - suffix])
        ++suffix;
    const QByteArray removed = content.mid(prefix, content.size() - prefix - suffix);
    const QByteArray added = written.mid(prefix, written.size() - prefix - suffix);
    if (removed.count('\n') > 1 || added.count('\n') > 3)
        abort();
    return 0;
}
