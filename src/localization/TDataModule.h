#pragma once

#include "platform/ComponentList.h"

#include <QObject>

// A non-visual container of components, the way the language files see one: it owns a list of
// components in creation order, each with its Name and its class (the dynamic property
// "vclClass"). A language component placed on it covers nothing of its own.
class TDataModule : public QObject {
    Q_OBJECT
public:
    explicit TDataModule(QObject* parent = nullptr);

    QString ClassName() const;
    QString Name() const { return objectName(); }
    QList<QObject*> Components() const { return m_componentList.Components(); }

    template <class T> T* AddComponent(T* component, const char* name, const char* vclClass) {
        m_componentList.Add(component, name, vclClass);
        return component;
    }

private:
    TComponentList m_componentList;
};
