#pragma once

#include <QStringList>

// The history's messages, in the main window's section of the language files ([TfrmMain]),
// with the English texts built in. "%s" takes the notice's texts in order.
namespace HistoryMessages {

// The note beside a result taken from the history; "%s" is its date.
inline constexpr const char* FromHistory = "strFromHistory";
// A translation longer than the history keeps; "%s" is the limit in characters.
inline constexpr const char* TooLong = "strHistoryTooLong";
// The file could not be read or written and was set aside; "%s" is the name it got.
inline constexpr const char* SetAside = "strHistoryBroken";
// The file was made by a newer version; history is off for the run.
inline constexpr const char* Newer = "strHistoryNewer";
// The file cannot be opened or set aside; "%s" is its path. History is off for the run.
inline constexpr const char* Unavailable = "strHistoryUnavailable";
// A write failed (a full disk); "%s" is what the database said.
inline constexpr const char* WriteFailed = "strHistoryWriteFailed";
// An import file that is neither export format, or cannot be read; "%s" is its path.
inline constexpr const char* ImportUnreadable = "strHistoryImportUnreadable";
// An export that cannot be written; "%s" is its path.
inline constexpr const char* ExportFailed = "strHistoryExportFailed";

// "name=English text" lines: the built-in texts of the messages.
QStringList Defaults();
// The English text of a message (empty for an unknown name).
QString English(const char* name);

} // namespace HistoryMessages
