/*
 * Forwards by-name property checks to the Published reflection helpers.
 */
#include "localization/SMLPublic.h"

#include "platform/Published.h"

bool HasProperty(const QObject* component, const QString& propName) {
    return Published::hasProperty(component, propName);
}
