/*
 * Maps the property names of the language files onto Qt widgets. Every public accessor goes
 * through lookup, which takes the component's "vclClass", finds that class's bit set in Classes
 * and matches the name against PropertyNames without regard to case; only a published name reaches
 * the helpers, which pick the Qt type by qobject_cast and read or write its text, title, tooltip,
 * status tip, list lines or font.
 */
#include "platform/Published.h"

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

namespace Published {
namespace {

// Each property is one bit, so a class's set in Classes is an OR of them and a test is one AND;
// the zero value, Property{}, stands for no property.
enum Property : unsigned {
    Caption = 1u << 0,
    Hint = 1u << 1,
    Tabs = 1u << 2,
    Items = 1u << 3,
    Font = 1u << 4,
};

struct PropertyName {
    Property property;
    const char* name;
    Kind kind;
};

// Ties each bit to the name the language files use and to the Kind that propertyKind reports.
constexpr PropertyName PropertyNames[] = {
    {Caption, "Caption", Kind::Text}, {Hint, "Hint", Kind::Text}, {Tabs, "Tabs", Kind::Strings},
    {Items, "Items", Kind::Strings},  {Font, "Font", Kind::Font},
};

struct ClassProperties {
    const char* vclClass;
    unsigned properties;
};

// Which class publishes which of the names the language files use. Classes that are not listed
// (pop-up menus, dialogs, the HTTP client, image lists, timers, data modules, the language
// components themselves) publish none of them.
constexpr ClassProperties Classes[] = {
    {"TForm", Caption | Hint | Font},
    {"TFrame", Hint | Font},
    {"TLabel", Caption | Hint},
    {"TSpeedButton", Caption | Hint},
    {"TButton", Caption | Hint},
    {"TBitBtn", Caption | Hint},
    {"TCheckBox", Caption | Hint},
    {"TRadioButton", Caption | Hint},
    {"TGroupBox", Caption | Hint},
    {"TTabSheet", Caption | Hint},
    {"TMenuItem", Caption | Hint},
    {"TEdit", Hint},
    {"TComboBox", Hint | Items},
    {"TPageControl", Hint},
    {"TTabControl", Hint | Tabs},
    {"TImage", Hint},
    {"TStatusBar", Hint},
    {"TProfDHTMLEdit2", Hint},
    {"TListView", Hint},
    {"TTreeView", Hint},
    {"THeaderControl", Hint},
    {"TDBGrid", Hint},
};

// Class names are matched exactly, case included, and the first matching row wins; a component
// without "vclClass" or of an unlisted class publishes nothing.
unsigned classProperties(const QObject* component) {
    const QString cls = vclClass(component);
    if (cls.isEmpty())
        return 0;
    for (const ClassProperties& row : Classes) {
        if (cls == QLatin1String(row.vclClass))
            return row.properties;
    }
    return 0;
}

// The property a name stands for when the component's class publishes it, else 0.
Property lookup(const QObject* component, const QString& name) {
    const unsigned published = classProperties(component);
    for (const PropertyName& entry : PropertyNames) {
        // For example "caption" on a TEdit gives 0: the name matches, but TEdit's set holds only
        // Hint.
        if ((published & entry.property) && name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.property;
    }
    return Property{};
}

// A tab page lives in the stacked widget of its tab widget; its caption is its tab's text.
QTabWidget* tabWidgetOf(const QWidget* page, int* index) {
    // The page's parent is the tab widget's internal stack, whose parent is the tab widget;
    // indexOf gives -1 when the page is not one of its tabs, and then no tab widget is returned.
    const QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    *index = tabs ? tabs->indexOf(page) : -1;
    return *index >= 0 ? tabs : nullptr;
}

QString caption(const QObject* component) {
    // A separator reads as "-", the text setCaption turns back into a separator.
    if (const auto* action = qobject_cast<const QAction*>(component))
        return action->isSeparator() ? QStringLiteral("-") : action->text();
    const auto* widget = qobject_cast<const QWidget*>(component);
    if (!widget)
        return {};
    const QString cls = vclClass(component);
    // Forms and tab sheets are chosen by their class name before any widget type is tried, so
    // neither is ever read as a group box, label or button.
    if (cls == u"TForm")
        return widget->windowTitle();
    if (cls == u"TTabSheet") {
        int index = -1;
        if (const QTabWidget* tabs = tabWidgetOf(widget, &index))
            return tabs->tabText(index);
        return widget->property("Caption").toString(); // not placed in a tab widget yet
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

void setCaption(QObject* component, const QString& value) {
    if (auto* action = qobject_cast<QAction*>(component)) {
        // Writing "-" turns the item into a separator; any other text turns a separator back into
        // an item with that text.
        if (value == u"-") {
            action->setSeparator(true);
        } else {
            action->setSeparator(false);
            action->setText(value);
        }
        return;
    }
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget)
        return;
    const QString cls = vclClass(component);
    if (cls == u"TForm") {
        widget->setWindowTitle(value);
    } else if (cls == u"TTabSheet") {
        int index = -1;
        if (QTabWidget* tabs = tabWidgetOf(widget, &index))
            tabs->setTabText(index, value);
        else
            widget->setProperty("Caption", value);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
        // A label that sizes itself to its caption follows the new text at once.
        if (label->property("AutoSize").toBool())
            label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    }
}

QString hint(const QObject* component) {
    // A menu item's hint is what the status line shows for it.
    if (const auto* action = qobject_cast<const QAction*>(component))
        return action->statusTip();
    if (const auto* widget = qobject_cast<const QWidget*>(component))
        return widget->toolTip();
    return {};
}

void setHint(QObject* component, const QString& value) {
    // The same split as hint: actions keep it as their status tip, widgets as their tooltip, and
    // other objects are left alone.
    if (auto* action = qobject_cast<QAction*>(component))
        action->setStatusTip(value);
    else if (auto* widget = qobject_cast<QWidget*>(component))
        widget->setToolTip(value);
}

QWidget* fontWidget(const QObject* component) {
    // Only classes whose set holds Font (TForm and TFrame) yield a widget, and only when the
    // object is a QWidget; const is dropped so the setters can share this.
    return lookup(component, QStringLiteral("Font")) == Font
               ? qobject_cast<QWidget*>(const_cast<QObject*>(component))
               : nullptr;
}

} // namespace

// A null component, or one without the property, gives an empty string, which classProperties
// treats as publishing nothing.
QString vclClass(const QObject* component) {
    return component ? component->property("vclClass").toString() : QString();
}

Kind propertyKind(const QObject* component, const QString& name) {
    // A name that is not published gives Property{}, which matches no row, so the result is
    // Kind::None.
    const Property property = lookup(component, name);
    for (const PropertyName& entry : PropertyNames) {
        if (entry.property == property)
            return entry.kind;
    }
    return Kind::None;
}

bool hasProperty(const QObject* component, const QString& name) {
    return propertyKind(component, name) != Kind::None;
}

QString text(const QObject* component, const QString& name) {
    // Only Caption and Hint are text; a Tabs, Items or Font name gives an empty string here even
    // when published.
    switch (lookup(component, name)) {
    case Caption:
        return caption(component);
    case Hint:
        return hint(component);
    default:
        return {};
    }
}

void setText(QObject* component, const QString& name, const QString& value) {
    switch (lookup(component, name)) {
    case Caption:
        setCaption(component, value);
        break;
    case Hint:
        setHint(component, value);
        break;
    default:
        break;
    }
}

int stringsCount(const QObject* component, const QString& name) {
    switch (lookup(component, name)) {
    // Tabs is read only from a QTabBar and Items only from a QComboBox; a published name on
    // another widget type has no lines.
    case Tabs:
        if (const auto* bar = qobject_cast<const QTabBar*>(component))
            return bar->count();
        return 0;
    case Items:
        if (const auto* combo = qobject_cast<const QComboBox*>(component))
            return combo->count();
        return 0;
    default:
        return 0;
    }
}

QString stringsLine(const QObject* component, const QString& name, int index) {
    switch (lookup(component, name)) {
    case Tabs:
        if (const auto* bar = qobject_cast<const QTabBar*>(component))
            return bar->tabText(index);
        return {};
    case Items:
        if (const auto* combo = qobject_cast<const QComboBox*>(component))
            return combo->itemText(index);
        return {};
    default:
        return {};
    }
}

void setStringsLine(QObject* component, const QString& name, int index, const QString& value) {
    switch (lookup(component, name)) {
    case Tabs:
        if (auto* bar = qobject_cast<QTabBar*>(component))
            bar->setTabText(index, value);
        break;
    case Items:
        if (auto* combo = qobject_cast<QComboBox*>(component))
            combo->setItemText(index, value);
        break;
    default:
        break;
    }
}

bool hasFont(const QObject* component) {
    return fontWidget(component) != nullptr;
}

QString fontName(const QObject* component) {
    const QWidget* widget = fontWidget(component);
    return widget ? widget->font().family() : QString();
}

void setFontName(QObject* component, const QString& name) {
    if (QWidget* widget = fontWidget(component)) {
        QFont font = widget->font();
        font.setFamily(name);
        widget->setFont(font);
    }
}

int fontSize(const QObject* component) {
    const QWidget* widget = fontWidget(component);
    if (!widget)
        return 0;
    const QFont font = widget->font();
    // QFont reports a point size of -1 when the font was set in pixels, so a positive value means
    // points, rounded to the nearest whole point.
    if (font.pointSizeF() > 0)
        return int(std::lround(font.pointSizeF()));
    // A font given in pixels: points at the screen's resolution, as the designer counted them.
    const int dpi = widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96;
    // For example 16 pixels at 96 dpi gives 16 * 72 / 96 = 12 points; at 120 dpi it gives 9.6,
    // rounded to 10. A widget reporting no resolution is counted at 96.
    return int(std::lround(font.pixelSize() * 72.0 / dpi));
}

void setFontSize(QObject* component, int points) {
    // Zero is ignored. For example a 16-pixel font at 96 dpi reads as 12, so setting 12 returns
    // early and it stays 16 pixels, while -13 sets a 13-pixel height.
    QWidget* widget = fontWidget(component);
    // The size it already has changes nothing: a font designed in pixels stays in pixels.
    if (!widget || points == 0 || points == fontSize(component))
        return;
    QFont font = widget->font();
    if (points > 0)
        font.setPointSize(points);
    else
        font.setPixelSize(-points); // a negative size is a character height in pixels
    widget->setFont(font);
}

int fontCharset(const QObject* component) {
    const QWidget* widget = fontWidget(component);
    // A widget never given a charset has no such property, which converts to 0.
    return widget ? widget->property("FontCharset").toInt() : 0;
}

void setFontCharset(QObject* component, int charset) {
    // Only the low byte is kept: 300 & 0xFF gives 44, and -1 gives 255.
    if (QWidget* widget = fontWidget(component))
        widget->setProperty("FontCharset", charset & 0xFF);
}

} // namespace Published
