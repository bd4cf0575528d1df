#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// The control of `window` with the object name `name`: the name the language files know it by,
// which tests find it by too.
template <class T> T* child(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
}
