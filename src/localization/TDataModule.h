#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// A non-visual container of components, the way the language files see one: it owns a list of
// components in creation order, each with its Name and its class (the dynamic property
// "vclClass"). A language component placed on it covers nothing of its own.
class TDataModule : public QObject {
    Q_OBJECT
public:
    explicit TDataModule(QObject* parent = nullptr);

    QString ClassName() const;
    QString Name() const { return objectName(); }
    // Destroyed components drop out.
    QList<QObject*> Components() const;

    template <class T> T* AddComponent(T* component, const char* name, const char* vclClass) {
        registerComponent(component, name, vclClass);
        return component;
    }

private:
    void registerComponent(QObject* component, const char* name, const char* vclClass);
    QList<QPointer<QObject>> m_components;
};
