/*
 * Holds the built-in English texts of the desktop messages under their names. Defaults renders the
 * table as "name=text" lines in table order. Text prefers the translation returned by `lookup`,
 * falls back to the table, and then passes the result with `args` to MessageText::fill.
 */
#include "desktop/DesktopMessages.h"
#include "platform/LanguageText.h"

namespace DesktopMessages {

namespace {

struct Message {
    const char* name;
    const char* english;
};

// Each name is one of the header's constants, and a message missing here has no English fallback.
constexpr Message Messages[] = {
    {UnknownLanguage, "Unknown language \"%s\": use en or es (or leave it empty to recognise the text's)."},
    {SameLanguage, "The text cannot be translated into its own language (%s)."},
    {LanguageUnclear, "Cannot tell whether the text is English or Spanish; name its language (en or es)."},
    {TextTooLong, "The text is too long: %s characters, and at most %s are taken."},
    {EmptyText, "The text is empty; nothing was translated."},
    {Busy, "Too many requests are waiting; try again in a moment."},
    {NotAWord, "Only one word or a short phrase (up to three words) can be looked up."},
    {ShortcutInvalid, "\"%s\" is not a shortcut Parlivo can use: name modifiers and one key, such as Ctrl+Alt+T."},
    {ShortcutTaken, "The shortcut %s is already used by another program; choose another."},
    {ShortcutNoDisplay, "Global shortcuts are unavailable: the X display cannot be opened (%s)."},
    {ShortcutNoPortal, "Global shortcuts are unavailable: %s"},
    {ShortcutRefused, "The desktop did not accept the shortcut %s."},
    {InstanceHung, "Parlivo is already running but does not answer; starting a new window."},
};

} // namespace

QStringList Defaults() {
    QStringList lines;
    for (const Message& message : Messages)
        lines << QLatin1String(message.name) + u'=' + QString::fromUtf8(message.english);
    return lines;
}

QString Text(const TranslationMessages::Lookup& lookup, const char* name, const QStringList& args) {
    // A null lookup is treated like a missing translation.
    QString text = lookup ? lookup(QLatin1String(name)) : QString();
    // An empty translation also falls back to the English text.
    if (text.isEmpty()) {
        for (const Message& message : Messages) {
            // Names are compared by content, not by pointer. An unknown name leaves the text empty
            // before filling.
            if (qstrcmp(message.name, name) == 0)
                text = QString::fromUtf8(message.english);
        }
    }
    return MessageText::fill(text, args);
}

} // namespace DesktopMessages
