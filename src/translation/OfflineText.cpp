#include "translation/OfflineText.h"

namespace {

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

QString leadingSpace(const QString& line) {
    qsizetype n = 0;
    while (n < line.size() && line[n].isSpace())
        ++n;
    return line.left(n);
}

QString trailingSpace(const QString& line) {
    qsizetype n = line.size();
    while (n > 0 && line[n - 1].isSpace())
        --n;
    return line.mid(n);
}

// Tags inside a paragraph (Apertium keeps inline ones with their words) are not text.
QString withoutTags(const QString& html) {
    QString text;
    text.reserve(html.size());
    bool inTag = false;
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

} // namespace

namespace OfflineText {

QByteArray Input(const QStringList& lines) {
    QByteArray input;
    for (const QString& line : lines) {
        if (!isBlank(line))
            input += "<p>" + line.trimmed().toHtmlEscaped().toUtf8() + "</p>\n";
    }
    return input;
}

bool Output(const QByteArray& html, const QStringList& lines, QString* translation) {
    const QString text = QString::fromUtf8(html);
    QStringList paragraphs;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QStringLiteral("<p>"), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("</p>"), open + 3);
        if (close < 0)
            return false;
        paragraphs.append(DecodeEntities(withoutTags(text.mid(open + 3, close - open - 3))).trimmed());
        from = close + 4;
    }
    QStringList out;
    qsizetype next = 0;
    for (const QString& line : lines) {
        if (isBlank(line)) {
            out.append(QString());
            continue;
        }
        if (next >= paragraphs.size())
            return false;
        out.append(leadingSpace(line) + paragraphs[next++] + trailingSpace(line));
    }
    if (next != paragraphs.size())
        return false;
    *translation = out.join(u'\n');
    return true;
}

QString DecodeEntities(const QString& text) {
    static const struct {
        const char16_t* name;
        char16_t character;
    } named[] = {{u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
                 {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        if (semicolon > i + 1 && semicolon - i <= 10) {
            const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
            bool decoded = false;
            if (name.startsWith(u'#')) {
                bool ok = false;
                const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                              : name.mid(1).toUInt(&ok, 10);
                if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                    const char32_t c = code;
                    out += QString::fromUcs4(&c, 1);
                    decoded = true;
                }
            } else {
                for (const auto& n : named) {
                    if (name == QStringView(n.name)) {
                        out += QChar(n.character);
                        decoded = true;
                        break;
                    }
                }
            }
            if (decoded) {
                i = semicolon + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool ListsMode(const QByteArray& listing, const QString& mode) {
    for (const QByteArray& line : listing.split('\n')) {
        if (QString::fromUtf8(line.trimmed()) == mode)
            return true;
    }
    return false;
}

} // namespace OfflineText
