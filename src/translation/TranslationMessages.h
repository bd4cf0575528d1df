#pragma once

#include "translation/TranslationEngine.h"

#include <QStringList>

#include <functional>

// The texts a translation shows besides its result, as named messages of the main window's
// section of the language files ([TfrmMain]), with the English text built in.
namespace TranslationMessages {

// "name=English text" lines: the built-in texts of the messages.
QStringList Defaults();

// The message's text through `lookup` (name to text; empty falls back to English).
using Lookup = std::function<QString(const QString& name)>;
QString Text(const Lookup& lookup, const char* name);

// What the user is told about `error`; "%s" in a text takes the status or the engine's words.
QString ErrorText(const TranslationError& error, const Lookup& lookup);


inline constexpr const char* Cancel = "strCancel";
inline constexpr const char* PartOf = "strPartOf";
inline constexpr const char* Retrying = "strRetrying";
inline constexpr const char* FallingBack = "strFallingBack";
inline constexpr const char* EngineWeb = "strEngineWeb";
inline constexpr const char* EngineOffline = "strEngineOffline";
inline constexpr const char* EngineFallback = "strEngineFallback";
inline constexpr const char* EngineLibre = "strEngineLibre";
// A LibreTranslate server address that is not an http(s) URL; "%s" takes the address.
inline constexpr const char* BadServerAddress = "strErrBadServer";

// The note for a result the offline engine made because of `cause`, an online engine's failure:
// "Service limiting requests: translated offline" and the like.
const char* FallbackNote(const TranslationError& cause);

// The same for dictionary entries the offline dictionary gave: "Service unreachable: entries from
// the offline dictionary" and the like.
const char* LookUpFallbackNote(const TranslationError& cause);
// Entries looked up for a LibreTranslate server, which has no dictionary of its own.
inline constexpr const char* LookUpLibre = "strLookupLibre";

} // namespace TranslationMessages
