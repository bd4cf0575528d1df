#include "localization/TFrame.h"

#include <QVariant>

TFrame::TFrame(QWidget* parent) : QWidget(parent) {
    setProperty("vclClass", QStringLiteral("TFrame"));
}

QString TFrame::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}

QList<QObject*> TFrame::Components() const {
    QList<QObject*> result;
    result.reserve(m_components.size());
    for (const QPointer<QObject>& component : m_components) {
        if (component)
            result.append(component.data());
    }
    return result;
}

void TFrame::registerComponent(QObject* component, const char* name, const char* vclClass) {
    component->setObjectName(QLatin1String(name));
    component->setProperty("vclClass", QLatin1String(vclClass));
    m_components.append(component);
}
