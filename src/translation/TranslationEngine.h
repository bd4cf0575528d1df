#pragma once

#include <QObject>
#include <QString>

enum class Language { English, Spanish };

// The engine that translates; the numbers are what the settings file stores.
enum class Engine { Web = 0, Offline = 1, Libre = 2 };

struct DictionaryAnswer; // translation/Dictionary.h

// "en" or "es", as the services and the command line name them.
QString LanguageCode(Language language);

// Why a translation did not come back. The kinds are what the user is told; `status` and
// `detail` say more where there is more to say.
struct TranslationError {
    enum class Kind {
        Unreachable,       // refused, host not found, no network
        ProxyUnreachable,  // the proxy cannot be reached or refused the connection
        ProxyAuth,         // the proxy wants a password, or refused the one given
        TimedOut,          // no connection, or no answer, in time
        RateLimited,       // the service is limiting requests from this computer
        ServiceError,      // the service answered with an error `status`
        Unreadable,        // an answer arrived but holds no translation
        ConnectionClosed,  // the connection closed before the answer was complete
        Cancelled,         // the user cancelled
        EngineUnavailable, // the engine is not installed on this computer
        EngineFailed,      // the engine ran and failed; `detail` has its words
        ServerRefused,     // a LibreTranslate server refused the request (400); `detail`: its words
        KeyRefused,        // a LibreTranslate server did not accept the API key (403)
        ServerLimited,     // a LibreTranslate server is limiting requests (429); `detail`: its words
        NoServer,          // no LibreTranslate server address is set
        BadServerAddress,  // the LibreTranslate server address is not an http(s) URL; `detail`: it
        ServerError,       // a LibreTranslate server answered with an error `status`; `detail`: its words
    };
    TranslationError() = default;
    TranslationError(Kind kind_, int status_ = 0, QString detail_ = QString())
        : kind(kind_), status(status_), detail(std::move(detail_)) {}

    Kind kind = Kind::Unreadable;
    int status = 0;
    QString detail;
    // A long text that failed part way: the translation of the parts done (with the line breaks
    // that followed them) and the source text still to translate. Both empty otherwise.
    QString partial;
    QString remaining;
};

// One way of translating a text. An engine translates one text at a time, without widgets and
// without blocking: Start() returns at once and exactly one of Finished() or Failed() follows,
// also after Cancel(), which fails the translation with the kind Cancelled before it returns.
//
// Plain text in, plain text out: "\n" between lines, every other character as itself (a "<br>"
// the user typed stays "<br>"; the escape sequences a service leaves are decoded).
class TranslationEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A Start() while a translation runs cancels that one first.
    virtual void Start(const QString& text, Language from, Language to) = 0;
    virtual void Cancel() = 0;
    virtual bool Busy() const = 0;

    // Dictionary entries for one word or a short phrase (Dictionary::IsQuery); LookedUp() follows,
    // never from inside the call, independently of any translation. A LookUp() while one runs
    // replaces it and CancelLookUp() drops it: nothing follows for the one replaced or dropped.
    // An engine without a dictionary answers with no entries.
    virtual void LookUp(const QString& text, Language from, Language to);
    virtual void CancelLookUp();

Q_SIGNALS:
    // Before each of several requests of a long text: part of parts, from 1.
    void Progress(int part, int parts);
    // A part goes out again on a new connection after the last one broke off.
    void Retrying(int part, int parts);
    void Finished(const QString& translation);
    // A long text's translation as it comes, piece after piece in order, before Finished() (which
    // still carries the whole). Engines that answer in one go send none.
    void TextArrived(const QString& text);
    void Failed(const TranslationError& error);
    void LookedUp(const DictionaryAnswer& answer);

protected:
    // A new lookup, which replaces the one under way: its number.
    quint64 BeginLookUp() { return ++m_lookUps; }
    bool IsCurrentLookUp(quint64 run) const { return run == m_lookUps; }
    // LookedUp(answer) from the event loop, unless lookup `run` was replaced or dropped meanwhile.
    void AnswerLater(quint64 run, const DictionaryAnswer& answer);

private:
    quint64 m_lookUps = 0;
};
