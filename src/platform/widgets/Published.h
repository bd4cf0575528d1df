#pragma once

#include <QString>

class QObject;

// Run-time named properties of the program's components, as the language files name them
// ("Caption", "Hint", "Tabs", "Items", "Font"). A component's class is its dynamic property
// "vclClass"; one table says which class exposes which names, and the accessors map each name onto
// the Qt widget that stands for the class. Names are compared without regard to case.
namespace Published {

enum class Kind {
    None,    // the class exposes no property of that name
    Text,    // a writable string property
    Strings, // a property that returns a string list
    Font,    // a property that returns a font object
};

// The class name the language files know, or an empty string for an object without one.
QString vclClass(const QObject* component);
Kind propertyKind(const QObject* component, const QString& name);
bool hasProperty(const QObject* component, const QString& name);

// Text properties; reading a name the class lacks gives an empty string, writing it does nothing.
QString text(const QObject* component, const QString& name);
void setText(QObject* component, const QString& name, const QString& value);

// String-list properties, line by line; a name that is no string list has no lines.
int stringsCount(const QObject* component, const QString& name);
QString stringsLine(const QObject* component, const QString& name, int index);
void setStringsLine(QObject* component, const QString& name, int index, const QString& value);

// The font of a form or frame: face name, size in points and character set (0..255). Qt has no
// character sets, so the set is kept beside the font as the integer property "FontCharset" (0,
// ANSI, until one is set). Changing the font reaches every child that takes its parent's font.
bool hasFont(const QObject* component);
QString fontName(const QObject* component);
void setFontName(QObject* component, const QString& name);
int fontSize(const QObject* component);
void setFontSize(QObject* component, int points);
int fontCharset(const QObject* component);
void setFontCharset(QObject* component, int charset);

} // namespace Published
