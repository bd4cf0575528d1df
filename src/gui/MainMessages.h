#pragma once

#include "translation/TranslationMessages.h"

#include <QString>
#include <QStringList>

// The messages of the main window's section ([TfrmMain]): the window's own and those of what it
// shows (a translation's notes and errors, reading aloud, the dictionary's parts of speech), in
// the interface language in force.
namespace MainMessages {

// Every message's built-in English text, "name=text".
QStringList defaults();
// `name`'s text, its marks filled by `args`.
QString text(const QString& name, const QStringList& args = {});
// The file's text for a name (empty where it has none), for code that keeps its own English.
TranslationMessages::Lookup lookup();

} // namespace MainMessages
