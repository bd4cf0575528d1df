/*
 * Each added component is tagged with its Name and its class as the language files know it, and
 * kept through a guarded pointer, so Components lists only those still alive, in the order they
 * were added.
 */
#include "platform/ComponentList.h"

#include <QVariant>

void TComponentList::Add(QObject* component, const char* name, const char* vclClass) {
    component->setObjectName(QLatin1String(name));
    component->setProperty("vclClass", QLatin1String(vclClass));
    m_components.append(component);
}

QList<QObject*> TComponentList::Components() const {
    QList<QObject*> result;
    result.reserve(m_components.size());
    for (const QPointer<QObject>& component : m_components) {
        if (component)
            result.append(component.data());
    }
    return result;
}
