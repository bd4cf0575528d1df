/*
 * Holds the English text of every user-facing message under a name and maps failures to those
 * names. Text looks a name up through the caller's lookup first and falls back to the built-in
 * English when that gives nothing. ErrorText then fills the message's %s slots from the error's
 * status and detail. Defaults lists the built-in set as name=text lines, and FallbackNote and
 * LookUpFallbackNote pick the note shown when the offline engine stands in after a failure.
 */
#include "translation/TranslationMessages.h"
#include "platform/LanguageText.h"

#include <utility>

namespace {

// One built-in message: the name a lookup is asked for, and the English used when the lookup
// returns nothing.
struct Message {
    const char* name;
    const char* english;
};

// ErrorText fills the %s slots in order; strErrServerError, for example, gets the HTTP status
// first and then the detail.
constexpr Message Messages[] = {
    {"strErrUnreachable",
     "Cannot reach the translation service. Check that this computer is connected to the network."},
    {"strErrProxyUnreachable",
     "Cannot reach the translation service through the proxy server. Check the proxy settings in Options."},
    {"strErrProxyAuth", "The proxy server asks for a user name and password, or did not accept the ones "
                        "given. Check the proxy settings in Options."},
    {"strErrTimedOut", "The translation service did not answer in time. Please try again."},
    {"strErrRateLimited", "The translation service is limiting requests from this computer. Wait a few "
                          "minutes and try again, or use the offline engine."},
    {"strErrService", "The translation service answered with an error (%s)."},
    {"strErrParse", "ERROR: Failed to parse translation results."},
    {"strErrClosed", "Internet Connection Closed."},
    {"strErrCancelled", "Translation cancelled."},
    {"strErrEngineMissing", "The offline engine is not installed. Install the packages apertium and "
                            "apertium-eng-spa, then try again."},
    {"strErrEngineFailed", "The offline engine failed: %s"},
    {"strErrServerRefused", "The LibreTranslate server refused the request: %s"},
    {"strErrKeyRefused", "The LibreTranslate server did not accept the API key. Check the key in Options."},
    {"strErrServerLimited", "The LibreTranslate server is limiting requests: %s"},
    {"strErrNoServer", "No LibreTranslate server is set. Enter its address in Options."},
    {"strErrBadServer", "The LibreTranslate server address is not valid: %s. Enter an address that starts "
                        "with http:// or https:// in Options."},
    {"strErrServerError", "The LibreTranslate server answered with an error (%s): %s"},
    {"strCancel", "Cancel"},
    {"strPartOf", "Part %s of %s"},
    {"strRetrying", "Part %s of %s: connecting again"},
    {"strFallingBack", "Translating offline…"},
    {"strEngineWeb", "Web service"},
    {"strEngineOffline", "Offline (Apertium): a literal translation"},
    {"strEngineFallback", "Service unreachable: translated offline"},
    {"strEngineLibre", "LibreTranslate server"},
    {"strFallbackLimited", "Service limiting requests: translated offline"},
    {"strFallbackTimedOut", "Service timed out: translated offline"},
    {"strFallbackProxy", "Proxy refused: translated offline"},
    {"strFallbackClosed", "The server closed the connection: translated offline"},
    {"strLookupFallback", "Service unreachable: entries from the offline dictionary"},
    {"strLookupFallbackLimited", "Service limiting requests: entries from the offline dictionary"},
    {"strLookupFallbackTimedOut", "Service timed out: entries from the offline dictionary"},
    {"strLookupFallbackProxy", "Proxy refused: entries from the offline dictionary"},
    {"strLookupLibre", "LibreTranslate has no dictionary: entries from the offline dictionary"},
};

// The message that tells the user about each kind of failure.
constexpr std::pair<TranslationError::Kind, const char*> ErrorMessages[] = {
    {TranslationError::Kind::Unreachable, "strErrUnreachable"},
    {TranslationError::Kind::ProxyUnreachable, "strErrProxyUnreachable"},
    {TranslationError::Kind::ProxyAuth, "strErrProxyAuth"},
    {TranslationError::Kind::TimedOut, "strErrTimedOut"},
    {TranslationError::Kind::RateLimited, "strErrRateLimited"},
    {TranslationError::Kind::ServiceError, "strErrService"},
    {TranslationError::Kind::Unreadable, "strErrParse"},
    {TranslationError::Kind::ConnectionClosed, "strErrClosed"},
    {TranslationError::Kind::Cancelled, "strErrCancelled"},
    {TranslationError::Kind::EngineUnavailable, "strErrEngineMissing"},
    {TranslationError::Kind::EngineFailed, "strErrEngineFailed"},
    {TranslationError::Kind::ServerRefused, "strErrServerRefused"},
    {TranslationError::Kind::KeyRefused, "strErrKeyRefused"},
    {TranslationError::Kind::ServerLimited, "strErrServerLimited"},
    {TranslationError::Kind::NoServer, "strErrNoServer"},
    {TranslationError::Kind::BadServerAddress, "strErrBadServer"},
    {TranslationError::Kind::ServerError, "strErrServerError"},
};

// A linear search of ErrorMessages; a kind missing from the table is reported with the Unreadable
// message.
const char* nameOf(TranslationError::Kind kind) {
    for (const auto& [k, name] : ErrorMessages) {
        if (k == kind)
            return name;
    }
    return "strErrParse";
}

} // namespace

namespace TranslationMessages {

// Lines in name=text form, in table order, for example "strCancel=Cancel".
QStringList Defaults() {
    QStringList lines;
    for (const Message& m : Messages)
        lines.append(QLatin1String(m.name) + u'=' + QString::fromUtf8(m.english));
    return lines;
}

QString Text(const Lookup& lookup, const char* name) {
    // An empty lookup function and an empty answer both mean the built-in English is used, so a
    // translation file cannot blank a message.
    const QString text = lookup ? lookup(QLatin1String(name)) : QString();
    if (!text.isEmpty())
        return text;
    // Names are compared by their contents, not by pointer, so any string with the same name
    // matches.
    for (const Message& m : Messages) {
        if (qstrcmp(m.name, name) == 0)
            return QString::fromUtf8(m.english);
    }
    // An unknown name with no looked-up text gives an empty string.
    return QString();
}

// Returns a message name, not text. RateLimited from the web service and ServerLimited from a
// LibreTranslate server share one note, and every other cause gets EngineFallback.
const char* FallbackNote(const TranslationError& cause) {
    switch (cause.kind) {
    case TranslationError::Kind::RateLimited:
    case TranslationError::Kind::ServerLimited:
        return "strFallbackLimited";
    case TranslationError::Kind::TimedOut:
        return "strFallbackTimedOut";
    case TranslationError::Kind::ProxyUnreachable:
        return "strFallbackProxy";
    case TranslationError::Kind::ConnectionClosed:
        return "strFallbackClosed";
    default:
        return EngineFallback;
    }
}

// Works like FallbackNote for dictionary lookups, except that a closed connection has no note of
// its own and falls to the general one.
const char* LookUpFallbackNote(const TranslationError& cause) {
    switch (cause.kind) {
    case TranslationError::Kind::RateLimited:
    case TranslationError::Kind::ServerLimited:
        return "strLookupFallbackLimited";
    case TranslationError::Kind::TimedOut:
        return "strLookupFallbackTimedOut";
    case TranslationError::Kind::ProxyUnreachable:
        return "strLookupFallbackProxy";
    default:
        return "strLookupFallback";
    }
}

QString ErrorText(const TranslationError& error, const Lookup& lookup) {
    // The name is resolved before the switch, so a looked-up translation of the message is filled
    // just as the English would be.
    const QString text = Text(lookup, nameOf(error.kind));
    switch (error.kind) {
    case TranslationError::Kind::ServiceError:
        // A status of 503 goes in as "HTTP 503".
        return MessageText::fill(text, {QStringLiteral("HTTP %1").arg(error.status)});
    case TranslationError::Kind::ServerError:
        // Two values in order: "HTTP <status>", then the server's words with white space trimmed
        // at both ends.
        return MessageText::fill(text, {QStringLiteral("HTTP %1").arg(error.status), error.detail.trimmed()});
    case TranslationError::Kind::EngineFailed:
    case TranslationError::Kind::BadServerAddress:
    case TranslationError::Kind::ServerRefused:
    case TranslationError::Kind::ServerLimited:
        return MessageText::fill(text, {error.detail.trimmed()});
    default:
        // Other kinds carry no values, so their status and detail are not shown even when set.
        return text;
    }
}

} // namespace TranslationMessages
