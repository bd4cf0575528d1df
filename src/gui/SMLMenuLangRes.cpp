/*
 * Links one menu to the language file: setMenu drops any earlier link, watches the new menu's
 * destruction through a stored connection and applies at once; each pass then hands every action
 * of the menu to LoadMenuItem.
 */
#include "gui/SMLMenuLangRes.h"

#include <QAction>
#include <QMenu>

TsmlMenuLangRes::TsmlMenuLangRes(LocalizedWindow* owner) : TsmlLangRes(owner) {}

void TsmlMenuLangRes::setMenu(QMenu* menu) {
    disconnect(m_menuDestroyed);
    m_menu = menu;
    if (menu) {
        m_menuDestroyed = connect(menu, &QObject::destroyed, this,
                                  [this](QObject* gone) { Notification(gone, Operation::Remove); });
    }
    // Applies even when no menu is set, in which case LoadLanguage returns at once.
    UpdateLanguage();
}

void TsmlMenuLangRes::Notification(QObject* component, Operation operation) {
    if (operation == Operation::Remove && component && component == m_menu) {
        disconnect(m_menuDestroyed);
        m_menu = nullptr;
    }
}

void TsmlMenuLangRes::LoadLanguage() {
    if (!m_menu)
        return;
    const QList<QAction*> items = m_menu->actions();
    for (QAction* item : items)
        LoadMenuItem(item);
}

#include "moc_SMLMenuLangRes.cpp"
