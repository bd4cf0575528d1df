#pragma once

#include <QString>

class QObject;

// True when the component's class (by its "vclClass" property) exposes a run-time named property
// `propName`, compared without regard to case.
bool HasProperty(const QObject* component, const QString& propName);
