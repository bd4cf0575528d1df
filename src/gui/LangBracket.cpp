/*
 * Strips one enclosing pair of angle brackets: "<a>" gives "a", "<>" gives empty.
 */
#include "gui/LangBracket.h"

QString RemoveBracketValue(const QString& value) {
    if (value.size() >= 2 && value.front() == u'<' && value.back() == u'>')
        return value.sliced(1, value.size() - 2);
    return value;
}
