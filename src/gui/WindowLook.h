#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

#include <functional>

class QDialog;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QToolButton;
class QWidget;

// What every window of the program shares: its font, colours and icon.
namespace WindowLook {

// Tahoma at 12 pixels, the size the windows are laid out for.
QFont baseFont();
// The base font, the application's palette, and the application's icon where it has none.
void apply(QWidget* window);
// Centres `window` on the primary screen unless it was placed already.
void centre(QWidget* window);
// Runs `work` once, when the event loop is back after `window` has first been painted, so that
// what the window does not need in order to be seen does not hold up its first appearance; at
// the latest after `latestMs` (a window mapped on another workspace is not painted).
void afterFirstPaint(QWidget* window, std::function<void()> work, int latestMs = 1000);
// Enter and the keypad's Enter press the push button that has the focus, when one has it. True
// when `event` was such a key and a button took it.
bool pressFocusedButton(QDialog* dialog, QKeyEvent* event);

// The desktop theme's picture `themeName` where it has one, else the program's own `fallback`.
QIcon picture(const char* themeName, const char* fallback);

// A caption of the main window, named `name`: bold maroon, as long as its text, shown as text
// (captions from a language file are never markup).
QLabel* captionLabel(QWidget* parent, const char* name);
// An icon button beside a pane, named `name`: the theme's picture `theme` (else `fallback`),
// raised under the mouse, reached with Tab but not taken by a click (the pane keeps the focus).
QToolButton* paneButton(QWidget* parent, const char* name, const char* theme, const char* fallback,
                        const QKeySequence& shortcut);

// `widget` with its object name set: the name its keys in the language files start with, which
// tests and accessibility tools find it by too.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace WindowLook
