#pragma once

#include <QString>
#include <QStringView>

// Text that holds control characters (a NUL, a program file's bytes) is not what a pane can show:
// QTextEdit drops a NUL without a trace. These find such characters and make them visible.
namespace ControlCharacters {

// The index of the first C0 control character or DEL other than tab, line feed, vertical tab,
// form feed and carriage return; -1 when there is none.
qsizetype first(QStringView text);

// `text` with each character that first() finds replaced by its picture from Unicode's Control
// Pictures block (NUL becomes U+2400 "␀"), so that it is seen and kept rather than lost.
QString shown(QString text);

// `text` without the characters up to U+0020 (blanks and control characters) at either end.
QString trimmed(const QString& text);

} // namespace ControlCharacters
