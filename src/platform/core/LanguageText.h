#pragma once

#include <QString>
#include <QStringList>

// The rules of a language file's texts, as plain functions.
namespace LanguageText {

// What a file's `value` shows: `builtIn` where it is empty; "<text>" stands for text, so "<>" is
// an empty text and blanks at the ends survive the reader's trimming; anything else as it is.
QString shown(const QString& value, const QString& builtIn);

} // namespace LanguageText

namespace MessageText {

// `text` with its marks filled by `args` in order: each "%s", else "%1", "%2"…; a mark inside an
// argument stays as it is.
QString fill(const QString& text, const QStringList& args);

} // namespace MessageText
