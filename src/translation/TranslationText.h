#pragma once

#include <QString>

// A translation as the engines give it: "<br>" where a line ends, everything else literal text.

// The six escape sequences the service leaves in its text, in the order they are cleaned
// ("\u0026amp;lt;" becomes "&lt;"); matched without regard to case.
struct EscapeSequence {
    const char16_t* sequence;
    const char16_t* replacement;
};
inline constexpr EscapeSequence EscapeSequences[] = {
    {u"\\u0026lt;", u"<"},  {u"\\u0026gt;", u">"}, {u"\\u0026quot;", u"\""},
    {u"\\u0026amp;", u"&"}, {u"\\u003d", u"="},    {u"\\u0026#39;", u"'"},
};

// The escape sequences decoded, in order, left to right, as the pane's cleaning does.
QString DecodeEscapeSequences(const QString& translation);

// As a person reads it, and as the result pane shows it: line breaks as "\n", every other
// character as itself (white space included), the escape sequences decoded after the lines are
// made, so an escaped "<br>" stays text.
QString TranslationToPlainText(const QString& translation);

// The text to translate: blanks, tabs, line breaks and every other character up to code 32 at
// either end go.
QString TrimControls(const QString& text);

// Lines of plain text as a translation: "<br>" between them.
QString PlainTextToTranslation(const QString& text);
