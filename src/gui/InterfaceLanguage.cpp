/*
 * Keeps the interface language file in force and a generation number that grows each time a file
 * is put in use, and applies that file's texts to windows. use() stores the file, hands its locale
 * to QtTranslations, and sends LanguageChange to each parentless top-level widget; windows compare
 * the generation to skip repeats. WindowTexts reads keys named after a control's objectName plus a
 * suffix, falling back to the built-in text.
 */
#include "gui/InterfaceLanguage.h"

#include "gui/QtTranslations.h"
#include "gui/WindowLook.h"
#include "platform/AppPaths.h"
#include "settings/Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <cmath>

namespace InterfaceLanguage {
namespace {
LanguageFile inForce;
// Starts at 0 and is raised by one on each use().
int languages = 0;
} // namespace

const LanguageFile& file() {
    return inForce;
}

int generation() {
    return languages;
}

void use(LanguageFile file) {
    inForce = std::move(file);
    // Raised before any event is sent, so the windows' handlers already see the new generation.
    ++languages;
    QtTranslations::use(
        inForce.text(QStringLiteral("TfrmMain"), QStringLiteral("strLocale"), QStringLiteral("en")));
    // Without an application object only the file and Qt's translations change.
    if (!qApp)
        return;
    // A window with a parent (a dialog) hears of it from its parent.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->parentWidget())
            continue;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

void useChosen(Settings& settings) {
    // Only a file whose resolved path differs from the one in force is loaded, so choosing the
    // same file again leaves the generation alone.
    settings.resolveLanguageFile();
    if (inForce.path() != AppPaths::resolveDataFile(settings.languageFile()))
        use(settings.languageFile());
}

} // namespace InterfaceLanguage

WindowTexts::WindowTexts(const char* section)
    : m_section(QLatin1String(section)), m_file(InterfaceLanguage::file()) {}

QString WindowTexts::text(const QString& key, const QString& builtIn) const {
    return m_file.text(m_section, key, builtIn);
}

void WindowTexts::caption(QObject* control, const QString& builtIn) const {
    const QString value = text(control->objectName() + QStringLiteral("_Caption"), builtIn);
    // Checked in order: action text, window title, group box title, label text, button text, then
    // a tab page's tab text; other widgets are left as they are.
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(value);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return;
    if (widget->isWindow()) {
        widget->setWindowTitle(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (QWidget* stack = widget->parentWidget()) {
        // A tab page lives in the stacked widget of its tab widget; its caption is its tab's.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(widget) >= 0)
            tabs->setTabText(tabs->indexOf(widget), value);
    }
}

void WindowTexts::hint(QObject* control, const QString& builtIn) const {
    const QString value = text(control->objectName() + QStringLiteral("_Hint"), builtIn);
    if (auto* action = qobject_cast<QAction*>(control))
        action->setStatusTip(value);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setToolTip(value);
}

void WindowTexts::font(QWidget* window) const {
    const QString name = window->objectName();
    const QFont base = WindowLook::baseFont();
    const int dpi = window->logicalDpiY() > 0 ? window->logicalDpiY() : 96;
    // E.g. a base font of 16 pixels at 96 dpi is 12 points.
    const int basePoints = int(std::lround(base.pixelSize() * 72.0 / dpi));
    QFont font = base;
    font.setFamily(text(name + QStringLiteral("_FontName"), base.family()));
    // The size the window already has changes nothing: the font stays in pixels.
    const int points = text(name + QStringLiteral("_FontSize"), QString::number(basePoints)).toInt();
    // E.g. with basePoints 12: "12" keeps the pixel font, "14" sets 14 points, "-20" sets 20
    // pixels, and "0" or a non-number changes nothing.
    if (points > 0 && points != basePoints)
        font.setPointSize(points);
    else if (points < 0)
        font.setPixelSize(-points);
    // Qt fonts have no character set; the value is kept for the files' sake.
    text(name + QStringLiteral("_FontCharset"), QStringLiteral("0"));
    window->setFont(font);
}
