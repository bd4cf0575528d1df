/*
 * Applies a language file to a window: first the font, then each text and list property named in
 * the two property lists. This is done on the window and on each component it owns, except menus
 * and actions. The ignore list skips a whole component by its name, or a single name_property key.
 * Any change to the three lists or to the caption flag runs the language pass again through
 * UpdateLanguage.
 */
#include "gui/SMLFormLangRes.h"

#include "gui/LangProperties.h"
#include "gui/LocalizedWindow.h"

#include <QAction>
#include <QMenu>

TsmlFormLangRes::TsmlFormLangRes(LocalizedWindow* owner) : TsmlLangRes(owner) {
    // The default lines are in place before the lists start reporting changes.
    for (TStringList* list : {&m_stringProperties, &m_stringsProperties, &m_ignoreControls})
        list->setOnChange([this] { UpdateLanguage(); });
}

void TsmlFormLangRes::setIgnoreFormCaption(bool value) {
    m_ignoreFormCaption = value;
    UpdateLanguage();
}

void TsmlFormLangRes::LoadLanguage() {
    LocalizedWindow* form = OwnerForm();
    LoadFont(form);
    LoadProperties(form);
    const QList<QObject*> components = OwnerComponents();
    for (QObject* component : components) {
        // Menus and their items are the menu resource's.
        if (qobject_cast<QAction*>(component) || qobject_cast<QMenu*>(component))
            continue;
        if (!Ignored(component->objectName()))
            LoadProperties(component);
    }
}

bool TsmlFormLangRes::Ignored(const QString& entry) const {
    return m_ignoreControls.Lines.contains(entry, Qt::CaseSensitive);
}

void TsmlFormLangRes::LoadProperties(QObject* component) {
    const bool isForm = component == OwnerForm();
    for (const QString& prop : m_stringProperties.Lines) {
        // With IgnoreFormCaption set, only the window's own Caption is skipped; its components
        // still get theirs.
        if (isForm && m_ignoreFormCaption && prop == u"Caption")
            continue;
        // A property is loaded only where the component has it as the kind this list expects, so a
        // name placed in the wrong list does nothing.
        if (LangProperties::kind(component, prop) == LangProperties::Kind::Text &&
            !Ignored(component->objectName() + u'_' + prop))
            LoadStringProp(component, prop);
    }
    for (const QString& prop : m_stringsProperties.Lines) {
        if (LangProperties::kind(component, prop) == LangProperties::Kind::Strings &&
            !Ignored(component->objectName() + u'_' + prop))
            LoadStringsProp(component, prop);
    }
}

#include "moc_SMLFormLangRes.cpp"
