#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <optional>

class QFontMetrics;

// "Choose the direction from the text": the direction a text is translated in when it is clearly
// in the other language than the chosen direction's source, and the note that says so, with a
// link that keeps the chosen direction for the text.
namespace RecognisedDirection {

// The link's target in the note.
inline constexpr char KeepLink[] = "keep";
// The text recognised: its first characters tell the language as well as the whole would.
inline constexpr qsizetype RecognisedLength = 2000;

// The messages of [TfrmMain] the note reads, "name=English text".
QStringList messageDefaults();

// The other direction when `text` is clearly in the language `chosen` translates into; none when
// it is in the source language, short, mixed or unclear.
std::optional<TranslationDirection> turnedFor(const QString& text, TranslationDirection chosen);
TranslationDirection opposite(TranslationDirection direction);

// "Spanish recognised: translated into English", for a translation turned to `turned`.
QString note(TranslationDirection turned);
// "Translate from English instead": what the link does for a translation turned away from `chosen`.
QString keepCaption(TranslationDirection chosen);
// The note and the link as rich text, the note cut with an ellipsis so that both fit `width`.
QString linkText(const QString& note, const QString& keep, const QFontMetrics& metrics, int width);

} // namespace RecognisedDirection
