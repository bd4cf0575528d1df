#include "gui/LangProperties.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace LangProperties {
namespace {

bool named(const QString& name, const char* fileName) {
    return name.compare(QLatin1String(fileName), Qt::CaseInsensitive) == 0;
}

// The Qt property a text of the files stands for, by class: the first row whose class the
// control inherits.
struct TextProperty {
    const char* fileName;
    const QMetaObject* qtClass;
    const char* qtProperty;
};

const TextProperty TextProperties[] = {
    {"Caption", &QAction::staticMetaObject, "text"},
    {"Caption", &QGroupBox::staticMetaObject, "title"},
    {"Caption", &QLabel::staticMetaObject, "text"},
    {"Caption", &QAbstractButton::staticMetaObject, "text"},
    {"Hint", &QAction::staticMetaObject, "statusTip"}, // a menu item's hint is for the status line
    {"Hint", &QWidget::staticMetaObject, "toolTip"},
};

// The line texts of a string list; Qt keeps them as item texts, not as one property.
struct ListProperty {
    const char* fileName;
    const QMetaObject* qtClass;
    int (*count)(const QObject*);
    QString (*line)(const QObject*, int);
    void (*setLine)(QObject*, int, const QString&);
};

const ListProperty ListProperties[] = {
    {"Tabs", &QTabBar::staticMetaObject,
     [](const QObject* o) { return static_cast<const QTabBar*>(o)->count(); },
     [](const QObject* o, int i) { return static_cast<const QTabBar*>(o)->tabText(i); },
     [](QObject* o, int i, const QString& v) { static_cast<QTabBar*>(o)->setTabText(i, v); }},
    {"Items", &QComboBox::staticMetaObject,
     [](const QObject* o) { return static_cast<const QComboBox*>(o)->count(); },
     [](const QObject* o, int i) { return static_cast<const QComboBox*>(o)->itemText(i); },
     [](QObject* o, int i, const QString& v) { static_cast<QComboBox*>(o)->setItemText(i, v); }},
};

const ListProperty* listProperty(const QObject* component, const QString& name) {
    if (!component)
        return nullptr;
    for (const ListProperty& row : ListProperties) {
        if (named(name, row.fileName) && component->metaObject()->inherits(row.qtClass))
            return &row;
    }
    return nullptr;
}

// A tab page lives in the stacked widget of its tab widget; its caption is its tab's text.
QTabWidget* tabWidgetOf(const QWidget* page, int* index) {
    const QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    *index = tabs ? tabs->indexOf(page) : -1;
    return *index >= 0 ? tabs : nullptr;
}

// Where a text lives: a Qt property of the control, or the tab of a tab page.
struct TextTarget {
    const char* qtProperty = nullptr;
    QTabWidget* tabs = nullptr;
    int tab = -1;
};

TextTarget textTarget(const QObject* component, const QString& name) {
    TextTarget target;
    if (!component)
        return target;
    if (named(name, "Caption")) {
        if (const auto* widget = qobject_cast<const QWidget*>(component)) {
            if (widget->isWindow()) {
                target.qtProperty = "windowTitle";
                return target;
            }
            target.tabs = tabWidgetOf(widget, &target.tab);
            if (target.tabs)
                return target;
        }
    }
    for (const TextProperty& row : TextProperties) {
        if (named(name, row.fileName) && component->metaObject()->inherits(row.qtClass)) {
            target.qtProperty = row.qtProperty;
            break;
        }
    }
    return target;
}

QFont fontOf(const QWidget* window) {
    return window->property("font").value<QFont>();
}

} // namespace

Kind kind(const QObject* component, const QString& name) {
    const TextTarget target = textTarget(component, name);
    if (target.qtProperty || target.tabs)
        return Kind::Text;
    return listProperty(component, name) ? Kind::Strings : Kind::None;
}

QString text(const QObject* component, const QString& name) {
    const TextTarget target = textTarget(component, name);
    if (target.tabs)
        return target.tabs->tabText(target.tab);
    return target.qtProperty ? component->property(target.qtProperty).toString() : QString();
}

void setText(QObject* component, const QString& name, const QString& value) {
    const TextTarget target = textTarget(component, name);
    if (target.tabs) {
        target.tabs->setTabText(target.tab, value);
        return;
    }
    if (!target.qtProperty)
        return;
    component->setProperty(target.qtProperty, value);
    // A label that sizes itself to its caption follows the new text at once.
    auto* label = qobject_cast<QLabel*>(component);
    if (label && label->property("AutoSize").toBool())
        label->adjustSize();
}

int stringsCount(const QObject* component, const QString& name) {
    const ListProperty* row = listProperty(component, name);
    return row ? row->count(component) : 0;
}

QString stringsLine(const QObject* component, const QString& name, int index) {
    const ListProperty* row = listProperty(component, name);
    return row ? row->line(component, index) : QString();
}

void setStringsLine(QObject* component, const QString& name, int index, const QString& value) {
    if (const ListProperty* row = listProperty(component, name))
        row->setLine(component, index, value);
}

QString fontName(const QWidget* window) {
    return fontOf(window).family();
}

void setFontName(QWidget* window, const QString& name) {
    QFont font = fontOf(window);
    font.setFamily(name);
    window->setProperty("font", font);
}

int fontSize(const QWidget* window) {
    const QFont font = fontOf(window);
    if (font.pointSizeF() > 0)
        return int(std::lround(font.pointSizeF()));
    // A font given in pixels: points at the screen's resolution, as the designer counted them.
    const int dpi = window->logicalDpiY() > 0 ? window->logicalDpiY() : 96;
    return int(std::lround(font.pixelSize() * 72.0 / dpi));
}

void setFontSize(QWidget* window, int points) {
    // The size it already has changes nothing: a font designed in pixels stays in pixels.
    if (points == 0 || points == fontSize(window))
        return;
    QFont font = fontOf(window);
    if (points > 0)
        font.setPointSize(points);
    else
        font.setPixelSize(-points); // a negative size is a character height in pixels
    window->setProperty("font", font);
}

int fontCharset(const QWidget* window) {
    return window->property("FontCharset").toInt();
}

void setFontCharset(QWidget* window, int charset) {
    window->setProperty("FontCharset", charset & 0xFF);
}

} // namespace LangProperties
