#pragma once

#include <QString>

// "<text>" read from a language file stands for text, so "<>" is an empty text and blanks at the
// ends survive the reader's trimming. Anything else is the text itself. Kept free of widgets so the
// rule can be exercised on its own.
QString RemoveBracketValue(const QString& value);
