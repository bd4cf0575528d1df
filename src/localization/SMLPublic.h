#pragma once

#include <QString>

class QObject;

// True when the component's class (its "vclClass") exposes a run-time named property
// `propName`, compared without regard to case. A component without a class exposes nothing.
bool HasProperty(const QObject* component, const QString& propName);
