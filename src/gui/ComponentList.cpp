/*
 * Keeps each added component under the given name and returns those still alive in the order they
 * were added, skipping any destroyed since.
 */
#include "gui/ComponentList.h"

void TComponentList::Add(QObject* component, const char* name) {
    component->setObjectName(QLatin1String(name));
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
