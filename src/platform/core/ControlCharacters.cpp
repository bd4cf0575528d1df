/*
 * Finds and pictures C0 controls and DEL, but keeps tab, line feed, vertical tab, form feed and
 * carriage return. trimmed strips every code unit up to U+0020, NUL included, from both ends.
 */
#include "platform/ControlCharacters.h"

namespace ControlCharacters {
namespace {
bool isControl(char16_t c) {
    if (c == 0x7f)
        return true;
    return c < 0x20 && c != u'\t' && c != u'\n' && c != 0x0b && c != 0x0c && c != u'\r';
}
} // namespace

qsizetype first(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isControl(text[i].unicode()))
            return i;
    }
    return -1;
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString shown(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            c = QChar(u == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + u));
    }
    return text;
}

} // namespace ControlCharacters
