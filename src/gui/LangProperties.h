#pragma once

#include <QString>

class QObject;
class QWidget;

// The properties a language file names on a control ("Caption", "Hint", "Tabs", "Items") and on
// a window ("Font"), mapped onto Qt: a text is a Qt property of the control's class, read and
// written through the meta-object (a group box's Caption is its "title", a menu item's Hint its
// "statusTip"); a string list is the texts of a tab bar's tabs or a combo box's items. What a
// control offers follows from its Qt class alone. Names are compared without regard to case.
namespace LangProperties {

enum class Kind {
    None,    // the control has no property of that name
    Text,    // one text
    Strings, // a list of texts, one key per line
};

Kind kind(const QObject* component, const QString& name);

// Reading a name that is no text gives an empty string; writing it does nothing.
QString text(const QObject* component, const QString& name);
void setText(QObject* component, const QString& name, const QString& value);

// A string list, line by line; a name that is no string list has no lines.
int stringsCount(const QObject* component, const QString& name);
QString stringsLine(const QObject* component, const QString& name, int index);
void setStringsLine(QObject* component, const QString& name, int index, const QString& value);

// The font of a window ("Font", Qt's "font"): face name, size in points and character set
// (0..255). Qt fonts have no character set, so it is kept beside the font as the integer property
// "FontCharset" (0 until one is set). A new font reaches every child that takes its parent's.
QString fontName(const QWidget* window);
void setFontName(QWidget* window, const QString& name);
int fontSize(const QWidget* window);
void setFontSize(QWidget* window, int points);
int fontCharset(const QWidget* window);
void setFontCharset(QWidget* window, int charset);

} // namespace LangProperties
