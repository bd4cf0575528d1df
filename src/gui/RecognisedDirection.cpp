/*
 * Decides whether a text runs against the chosen direction, by running language recognition on its
 * first RecognisedLength characters. It also builds the note and the link shown when that happens.
 * turnedFor gives the turned direction. note and keepCaption look up their messages by direction,
 * and linkText joins the two into rich text that fits a given width.
 */
#include "gui/RecognisedDirection.h"

#include "gui/MainMessages.h"
#include "translation/LanguageRecognition.h"

#include <QFontMetrics>

namespace RecognisedDirection {

QStringList messageDefaults() {
    return {
        QStringLiteral("strRecognisedSpanish=Spanish recognised: translated into English"),
        QStringLiteral("strRecognisedEnglish=English recognised: translated into Spanish"),
        QStringLiteral("strKeepEnglish=Translate from English instead"),
        QStringLiteral("strKeepSpanish=Translate from Spanish instead"),
    };
}

TranslationDirection opposite(TranslationDirection direction) {
    return direction == TranslationDirection::EnglishToSpanish ? TranslationDirection::SpanishToEnglish
                                                               : TranslationDirection::EnglishToSpanish;
}

std::optional<TranslationDirection> turnedFor(const QString& text, TranslationDirection chosen) {
    const std::optional<Language> language =
        LanguageRecognition::LanguageOf(LanguageRecognition::Recognise(text.left(RecognisedLength)));
    // When nothing is recognised, or the recognised language is the chosen source, the chosen
    // direction is kept; any other recognised language turns it. For example, with
    // English-to-Spanish chosen and Spanish recognised, the result is Spanish-to-English.
    if (!language || *language == LanguagesOf(chosen).from)
        return std::nullopt;
    return opposite(chosen);
}

QString note(TranslationDirection turned) {
    return MainMessages::text(turned == TranslationDirection::SpanishToEnglish
                                  ? QStringLiteral("strRecognisedSpanish")
                                  : QStringLiteral("strRecognisedEnglish"));
}

QString keepCaption(TranslationDirection chosen) {
    return MainMessages::text(chosen == TranslationDirection::EnglishToSpanish
                                  ? QStringLiteral("strKeepEnglish")
                                  : QStringLiteral("strKeepSpanish"));
}

QString linkText(const QString& note, const QString& keep, const QFontMetrics& metrics, int width) {
    const QString gap = QStringLiteral(" \u2013 ");
    // The gap and the link caption get their full width first, and the note gets what is left,
    // never less than zero. With a width of 200 and 150 taken by the gap and link, 50 is left to
    // elide the note into.
    const int room = width - metrics.horizontalAdvance(gap + keep);
    const QString shown = metrics.elidedText(note, Qt::ElideRight, qMax(room, 0));
    // Texts from a language file are text, never markup.
    return shown.toHtmlEscaped() + gap + QStringLiteral("<a href=\"") + QLatin1String(KeepLink) +
           QStringLiteral("\">") + keep.toHtmlEscaped() + QStringLiteral("</a>");
}

} // namespace RecognisedDirection
