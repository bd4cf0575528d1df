#pragma once

#include <QString>

// Text rules of the translations the engines give: plain text, "\n" between lines.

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

// The service's text with CR LF and CR as "\n".
QString ServiceLinesToPlainText(const QString& text);

// The classic form's text as plain text: its lines as above, then the escape sequences decoded (so
// an escaped "<br>" stays text).
QString ServiceTextToPlainText(const QString& text);

// Does `text` hold one of the escape sequences (in any letter case)? Typed into a text, it would
// not survive the classic form, whose answer cannot tell it from one the service made.
bool HoldsEscapeSequence(const QString& text);

// The text to translate: blanks, tabs, line breaks and every other character up to code 32 at
// either end go.
QString TrimControls(const QString& text);
