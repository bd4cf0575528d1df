#pragma once

#include "translation/Dictionary.h"
#include "translation/TranslationEngine.h"

#include <QString>

#include <optional>

class LibreTranslateEngine;
class OfflineEngine;
class HttpClient;
class WebEngine;

// What a translation is made with, built from the settings in one place (the windows and the
// command line alike) and handed to the session.
struct TranslationOptions {
    using Engine = ::Engine;
    Engine engine = Engine::Web;
    // With the web service or a LibreTranslate server: translate offline when the service cannot
    // be reached, times out or limits requests.
    bool offlineFallback = true;
    // The proxy of the web service and the LibreTranslate server; an empty address: direct.
    QString proxyAddress;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    QString libreUrl;
    QString libreKey;

    // Applies the proxy to an HTTP client.
    void ApplyProxy(HttpClient& client) const;
};

// A translation as the windows and the command line see it, without widgets: the engine the
// options choose, and with an online engine, the offline engine stepping in when the service
// cannot be reached, times out or limits requests (when the fallback is on and Apertium is
// installed). The parts of a long text the service translated before it failed are kept: only the
// rest goes offline, and when the fallback cannot help the failure carries them.
//
// The session is handed its engines (tests hand in fakes); the plain constructor makes the real ones.
class TranslationSession : public QObject {
    Q_OBJECT
public:
    using Engine = TranslationOptions::Engine;

    struct Engines {
        TranslationEngine* web = nullptr;
        TranslationEngine* libre = nullptr;
        TranslationEngine* offline = nullptr;
    };

    explicit TranslationSession(QObject* parent = nullptr);
    // Takes the engines over (as their parent).
    TranslationSession(const Engines& engines, QObject* parent);

    // The real engines, where the session made them; nullptr for fakes.
    WebEngine* Web() const;
    LibreTranslateEngine* Libre() const;
    OfflineEngine* Offline() const;

    // The engine, the fallback, the proxy and the LibreTranslate server.
    void Configure(const TranslationOptions& options);
    void SetEngine(Engine engine) { m_engine = engine; }
    Engine ChosenEngine() const { return m_engine; }
    void SetOfflineFallback(bool on) { m_offlineFallback = on; }
    bool OfflineFallback() const { return m_offlineFallback; }

    // As TranslationEngine: exactly one of Finished() and Failed() follows, also after Cancel().
    void Start(const QString& text, Language from, Language to);
    void Cancel();
    bool Busy() const { return m_running != nullptr; }
    // The languages of the last Start().
    Language SourceLanguage() const { return m_from; }
    Language TargetLanguage() const { return m_to; }

    // Dictionary entries for `text` from the dictionary of `engine` (normally the one that made
    // the translation): the web service's, or Apertium's for the offline engine and for a
    // LibreTranslate server, which has none of its own. With the web service, Apertium's answer
    // when the service cannot be reached and the fallback is on. LookedUp() follows, never from
    // inside the call; a text that is not one word or a short phrase (Dictionary::IsQuery) has no
    // entries. A new LookUp() replaces the one under way, whose answer never comes.
    void LookUp(const QString& text, Language from, Language to, Engine engine);
    void CancelLookUp();

    // Would the offline engine step in after this failure of an online engine?
    static bool FallsBackOffline(const TranslationError& error);
    // Why the offline engine stepped in for the last result, when it did.
    const TranslationError& FallbackCause() const { return m_onlineError; }
    // Why Apertium's dictionary answered the last lookup instead of the web service's, when it did.
    const std::optional<TranslationError>& LookUpFallbackCause() const { return m_lookUpFallback; }

Q_SIGNALS:
    void Progress(int part, int parts);
    void Retrying(int part, int parts);
    // The online engine failed (perhaps part way) and the offline engine takes over the rest.
    void FallingBack(const TranslationError& onlineError);
    // `engine` made the translation; `fallback` when the offline engine stepped in.
    void Finished(const QString& translation, TranslationSession::Engine engine, bool fallback);
    // The translation as it comes (see TranslationEngine::TextArrived); after a fallback the first
    // piece starts with the parts the online engine did.
    void TextArrived(const QString& text);
    void Failed(const TranslationError& error);
    void LookedUp(const DictionaryAnswer& answer);

private:
    void engineLookedUp(const DictionaryAnswer& answer);
    void adopt(TranslationEngine* engine);
    void engineFinished(const QString& translation);
    bool m_streamed = false; // TextArrived() was sent for this run
    void engineFailed(const TranslationError& error);
    void fallBack();
    TranslationEngine* engineFor(Engine engine) const;

    Engines m_engines;
    Engine m_engine = Engine::Web;
    bool m_offlineFallback = true;
    TranslationEngine* m_running = nullptr;
    bool m_fallingBack = false;
    TranslationError m_onlineError; // shown when the fallback cannot help
    QString m_partial;              // what the online engine translated before it failed
    QString m_text;
    Language m_from = Language::English;
    Language m_to = Language::Spanish;
    TranslationEngine* m_lookingUp = nullptr; // the engine whose lookup is awaited
    quint64 m_lookUps = 0;                    // counts LookUp() calls, for the answers without an engine
    std::optional<TranslationError> m_lookUpFallback;
};
