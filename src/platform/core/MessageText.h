#pragma once

#include <QString>
#include <QStringList>

// The messages of the language files mark what they are filled with by "%s", in order.
namespace MessageText {

// `text` with its "%s" marks replaced by `args` in order; a "%s" inside an argument stays as it is.
QString fill(QString text, const QStringList& args);

} // namespace MessageText
