/*
 * Converts the web service's text to plain text: CR LF and CR become "\n", then its escape
 * sequences are decoded in table order. Also trims control characters from text before it is sent.
 */
#include "translation/TranslationText.h"
#include "platform/ControlCharacters.h"

#include <QStringList>

QString DecodeEscapeSequences(const QString& translation) {
    QString text = translation;
    // Most texts hold none: one search instead of six.
    if (!text.contains(QStringLiteral("\\u00"), Qt::CaseInsensitive))
        return text;
    for (const EscapeSequence& e : EscapeSequences)
        text.replace(QString::fromUtf16(e.sequence), QString::fromUtf16(e.replacement), Qt::CaseInsensitive);
    return text;
}

QString ServiceLinesToPlainText(const QString& text) {
    QString plain = text;
    // CR LF goes first; otherwise "a\r\nb" would become "a\n\nb".
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    return plain;
}

QString ServiceTextToPlainText(const QString& text) {
    return DecodeEscapeSequences(ServiceLinesToPlainText(text));
}

// The same one-search shortcut as in decoding.
bool HoldsEscapeSequence(const QString& text) {
    if (!text.contains(QStringLiteral("\\u00"), Qt::CaseInsensitive))
        return false;
    for (const EscapeSequence& e : EscapeSequences) {
        if (text.contains(QString::fromUtf16(e.sequence), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString TrimControls(const QString& text) {
    return ControlCharacters::trimmed(text);
}
