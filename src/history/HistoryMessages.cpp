/*
 * Keeps each history message's key and built-in English text together in one constant table.
 * Defaults turns the table into key=text lines in table order. English finds a text by comparing
 * key contents with qstrcmp, so any pointer to an equal string matches, and returns an empty
 * string when none does.
 */
#include "history/HistoryMessages.h"
#include "platform/LanguageText.h"

namespace HistoryMessages {

namespace {

struct Message {
    const char* name;
    const char* english;
};

constexpr Message Messages[] = {
    {FromHistory, "From history (%s)"},
    {TooLong, "This translation is not kept in the history: it is longer than %s characters."},
    {SetAside, "The history file could not be used and was set aside as %s. A new history has been started."},
    {Newer, "The history file was written by a newer version of Parlivo. It is left as it is, and no "
            "history is kept until Parlivo starts again."},
    {Unavailable, "The history file %s cannot be opened. No history is kept until Parlivo starts again."},
    {WriteFailed, "The history cannot be saved: %s"},
    {ImportUnreadable, "%s cannot be read as a list exported by Parlivo (CSV or Anki text)."},
    {ExportFailed, "Unable to write to %s"},
};

} // namespace

QStringList Defaults() {
    QStringList lines;
    for (const Message& message : Messages)
        lines.append(QLatin1String(message.name) + u'=' + QString::fromUtf8(message.english));
    return lines;
}

QString English(const char* name) {
    for (const Message& message : Messages) {
        if (qstrcmp(message.name, name) == 0)
            return QString::fromUtf8(message.english);
    }
    return {};
}

} // namespace HistoryMessages
