#include "translation/TranslationText.h"

#include <QStringList>

namespace {
const QString LineBreak = QStringLiteral("<br>");
}

QString DecodeEscapeSequences(const QString& translation) {
    QString text = translation;
    // Most texts hold none: one search instead of six.
    if (!text.contains(QStringLiteral("\\u00"), Qt::CaseInsensitive))
        return text;
    for (const EscapeSequence& e : EscapeSequences)
        text.replace(QString::fromUtf16(e.sequence), QString::fromUtf16(e.replacement), Qt::CaseInsensitive);
    return text;
}

QString TranslationToPlainText(const QString& translation) {
    QString text = translation;
    text.replace(LineBreak, QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return DecodeEscapeSequences(text);
}

QString TranslationToDisplayText(const QString& translation) {
    QString text = translation;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(LineBreak, QStringLiteral("\n"));
    QString shown;
    shown.reserve(text.size());
    bool dropSpace = true; // at the start of a line, or after a blank
    for (const QChar c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator) {
            dropSpace = true;
        } else if (c.isSpace() && c != QChar::Nbsp) {
            if (dropSpace)
                continue;
            shown += u' ';
            dropSpace = true;
            continue;
        } else {
            dropSpace = false;
        }
        shown += c;
    }
    // Decoded after the lines are made, so an escaped "<br>" stays text as on the clipboard; the
    // sequences hold no white space, so no line changes.
    return DecodeEscapeSequences(shown);
}

QString PlainTextToTranslation(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out.replace(u'\n', LineBreak);
}

QString TrimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
