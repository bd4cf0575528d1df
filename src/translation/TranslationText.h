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

// As a person reads it: line breaks as "\n", the escape sequences decoded.
QString TranslationToPlainText(const QString& translation);

// The text a pane shows of it, one line per "\n": every character shown as itself, "<br>" markers
// and line feeds as line breaks, the escape sequences decoded. White space is shown as a rich-text
// line shows it: a run of blanks, tabs and other spaces (not a no-break space) as one blank, none
// at the start of a line or paragraph.
QString TranslationToDisplayText(const QString& translation);

// The text to translate: blanks, tabs, line breaks and every other character up to code 32 at
// either end go.
QString TrimControls(const QString& text);

// Lines of plain text as a translation: "<br>" between them.
QString PlainTextToTranslation(const QString& text);
