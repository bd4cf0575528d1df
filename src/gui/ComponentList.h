#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// The components an owner (a window) keeps, in the order they were made, the way the language
// files see them: each by its Name (objectName), which the files' keys start with. Destroyed
// components drop out.
class TComponentList {
public:
    void Add(QObject* component, const char* name);
    QList<QObject*> Components() const;

private:
    QList<QPointer<QObject>> m_components;
};

// The side of an owner that the language files see: its components. An owner derives from its Qt
// class first and from this second.
class ComponentOwner {
public:
    // The components the owner keeps, however deeply nested, in the order they were made.
    QList<QObject*> Components() const { return m_componentList.Components(); }

    // What a control translates follows from its Qt class (gui/LangProperties).
    template <class T> T* AddComponent(T* component, const char* name) {
        m_componentList.Add(component, name);
        return component;
    }

private:
    TComponentList m_componentList;
};
