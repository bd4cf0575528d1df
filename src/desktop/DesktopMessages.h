#pragma once

#include "translation/TranslationMessages.h"

#include <QStringList>

// The texts the desktop services report (D-Bus errors, global shortcuts), as named messages of the
// main window's section of the language files ([TfrmMain]), with the English text built in.
namespace DesktopMessages {

// "name=English text" lines: the built-in texts of the messages.
QStringList Defaults();

// The message's text through `lookup` (English where it has none), "%s" taking `args` in order.
QString Text(const TranslationMessages::Lookup& lookup, const char* name, const QStringList& args = {});

inline constexpr const char* UnknownLanguage = "strBusUnknownLanguage";
inline constexpr const char* SameLanguage = "strBusSameLanguage";
inline constexpr const char* LanguageUnclear = "strBusLanguageUnclear";
inline constexpr const char* TextTooLong = "strBusTextTooLong";
inline constexpr const char* EmptyText = "strBusEmptyText";
inline constexpr const char* Busy = "strBusBusy";
inline constexpr const char* NotAWord = "strBusNotAWord";
inline constexpr const char* ShortcutInvalid = "strShortcutInvalid";
inline constexpr const char* ShortcutTaken = "strShortcutTaken";
inline constexpr const char* ShortcutNoDisplay = "strShortcutNoDisplay";
inline constexpr const char* ShortcutNoPortal = "strShortcutNoPortal";
inline constexpr const char* ShortcutRefused = "strShortcutRefused";
inline constexpr const char* InstanceHung = "strInstanceHung";

} // namespace DesktopMessages
