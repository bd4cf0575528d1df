#pragma once

#include "localization/SMLLangRes.h"

#include <QPointer>

class QMenu;

// Translates the item captions of one menu. The link to the menu clears itself when the menu is
// destroyed.
class TsmlMenuLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlMenuLangRes(QObject* owner);

    QMenu* Menu() const { return m_menu; }
    void setMenu(QMenu* menu); // stores and applies again

    enum class Operation { Insert, Remove };
    void Notification(QObject* component, Operation operation);

protected:
    void LoadLanguage() override;

private:
    QMenu* m_menu = nullptr;
};
