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

// The side of an owner that the language files see: its Name, the class name that names its
// section, and its components. An owner derives from its Qt class first and from this second.
class TComponentOwner {
public:
    explicit TComponentOwner(const QObject* self) : m_self(self) {}

    QString ClassName() const { return QString::fromLatin1(m_self->metaObject()->className()); }
    QString Name() const { return m_self->objectName(); }
    // The components the owner keeps, however deeply nested, in the order they were made.
    QList<QObject*> Components() const { return m_componentList.Components(); }

    template <class T> T* AddComponent(T* component, const char* name, const char* vclClass) {
        m_componentList.Add(component, name, vclClass);
        return component;
    }

private:
    const QObject* m_self;
    TComponentList m_componentList;
};
