#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// The components an owner (a window, a frame, a data module) keeps, in the order they were made,
// the way the language files see them: each carries its Name (objectName) and its class as the
// files know it (the dynamic property "vclClass"). Destroyed components drop out.
class TComponentList {
public:
    void Add(QObject* component, const char* name, const char* vclClass);
    QList<QObject*> Components() const;

private:
    QList<QPointer<QObject>> m_components;
};
