#include "localization/TDataModule.h"

#include <QVariant>

TDataModule::TDataModule(QObject* parent) : QObject(parent) {
    setProperty("vclClass", QStringLiteral("TDataModule"));
}

QString TDataModule::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}

QList<QObject*> TDataModule::Components() const {
    QList<QObject*> result;
    result.reserve(m_components.size());
    for (const QPointer<QObject>& component : m_components) {
        if (component)
            result.append(component.data());
    }
    return result;
}

void TDataModule::registerComponent(QObject* component, const char* name, const char* vclClass) {
    component->setObjectName(QLatin1String(name));
    component->setProperty("vclClass", QLatin1String(vclClass));
    m_components.append(component);
}
