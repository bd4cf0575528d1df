/*
 * Applies a language to a window or frame. Any change to one of its three lists or four flags runs
 * UpdateLanguage again. LoadLanguage sets the owner's font and text properties, then hands each
 * owned component to LoadComponent. LoadComponent skips timers, menu items and other resources,
 * and sends list views, tree views, header controls and data grids to their own loaders. Every
 * other component gets the generic property lists.
 */
#include "localization/SMLFormLangRes.h"

#include "localization/SMLPublic.h"
#include "localization/TFrame.h"
#include "localization/frm_Root.h"
#include "platform/Published.h"

#include <QAction>
#include <QTimer>

TsmlFormLangRes::TsmlFormLangRes(QObject* owner) : TsmlLangRes(owner) {
    // The default lines are in place before the lists start reporting changes.
    for (TStringList* list : {&m_stringProperties, &m_stringsProperties, &m_ignoreControls})
        list->setOnChange([this] { UpdateLanguage(); });
}

void TsmlFormLangRes::setIgnoreFormCaption(bool value) {
    // The language is applied again even when the value has not changed.
    m_ignoreFormCaption = value;
    UpdateLanguage();
}

void TsmlFormLangRes::setIncludeListViewItems(bool value) {
    m_includeListViewItems = value;
    UpdateLanguage();
}

void TsmlFormLangRes::setIncludeListViewHead(bool value) {
    m_includeListViewHead = value;
    UpdateLanguage();
}

void TsmlFormLangRes::setIncludeTreeViewItems(bool value) {
    m_includeTreeViewItems = value;
    UpdateLanguage();
}

void TsmlFormLangRes::LoadLanguage() {
    QObject* form = OwnerForm();
    QObject* frame = OwnerFrame();
    if (!form && !frame)
        return; // a data module has nothing to show

    if (form)
        LoadFont(form);
    if (frame)
        LoadFont(frame);
    for (int i = 0; i < m_stringProperties.Count(); ++i) {
        const QString prop = m_stringProperties[i];
        // IgnoreFormCaption skips Caption only on the form and frame themselves. Components still
        // get their Caption, because LoadComponent does not check this flag.
        if (m_ignoreFormCaption && prop == u"Caption")
            continue;
        // An owner can have both a form and a frame, and each one that has the property gets it.
        for (QObject* owner : {form, frame}) {
            if (owner && HasProperty(owner, prop))
                LoadStringProp(owner, prop);
        }
    }
    for (int i = 0; i < m_stringsProperties.Count(); ++i) {
        const QString prop = m_stringsProperties[i];
        for (QObject* owner : {form, frame}) {
            if (owner && HasProperty(owner, prop))
                LoadStringsProp(owner, prop);
        }
    }

    const QList<QObject*> components = OwnerComponents();
    for (QObject* component : components)
        LoadComponent(component);
}

void TsmlFormLangRes::LoadComponent(QObject* component) {
    const QString cls = Published::vclClass(component);
    // Each kind is matched both by its published class name and by the Qt type, so either way of
    // exposing it is skipped.
    if (qobject_cast<TsmlFormLangRes*>(component) || cls == u"TsmlFormLangRes" || cls == u"TTimer" ||
        qobject_cast<QTimer*>(component) || cls == u"TMenuItem" || qobject_cast<QAction*>(component))
        return;
    // The match is on the exact object name, case-sensitive.
    if (m_ignoreControls.Lines.contains(component->objectName(), Qt::CaseSensitive))
        return;

    // List views never fall through to the generic properties, even when both flags are off. Tree
    // views get their own handling only when the flag is on; otherwise they fall through to the
    // generic lists below.
    if (cls == u"TListView") {
        if (m_includeListViewHead)
            LoadListViewColumns(component);
        if (m_includeListViewItems)
            LoadListViewItems(component);
        return;
    }
    if (cls == u"TTreeView" && m_includeTreeViewItems) {
        LoadTreeViewItems(component);
        return;
    }
    if (cls == u"THeaderControl") {
        LoadHeaderSections(component);
        return;
    }
    if (cls == u"TDBGrid") {
        LoadDBGridColumns(component);
        return;
    }
    // Every component not handled above gets each listed text property and string-list property it
    // has.
    for (int i = 0; i < m_stringProperties.Count(); ++i) {
        if (HasProperty(component, m_stringProperties[i]))
            LoadStringProp(component, m_stringProperties[i]);
    }
    for (int i = 0; i < m_stringsProperties.Count(); ++i) {
        if (HasProperty(component, m_stringsProperties[i]))
            LoadStringsProp(component, m_stringsProperties[i]);
    }
}

#include "moc_SMLFormLangRes.cpp"
