#pragma once

#include "gui/SMLLangRes.h"

#include <QMetaObject>

class QMenu;

// Translates the item captions of one menu (key: item name + "_Caption"); separators and
// everything below them are left alone. The link to the menu clears itself when the menu is
// destroyed.
class TsmlMenuLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlMenuLangRes(LocalizedWindow* owner);

    QMenu* Menu() const { return m_menu; }
    void setMenu(QMenu* menu); // stores and applies again

    enum class Operation { Insert, Remove };
    // A removal notice for the menu in use drops the link.
    void Notification(QObject* component, Operation operation);

protected:
    void LoadLanguage() override;

private:
    QMenu* m_menu = nullptr;
    QMetaObject::Connection m_menuDestroyed;
};
