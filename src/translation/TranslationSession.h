#pragma once

#include "translation/TranslationEngine.h"

class OfflineEngine;
class WebEngine;

// A translation as the windows and the command line see it, without widgets: the engine the
// settings choose, and with the web engine, the offline engine stepping in when the service cannot
// be reached, times out or limits requests (when the fallback is on and Apertium is installed).
// The parts of a long text the service translated before it failed are kept: only the rest goes
// offline, and when the fallback cannot help the failure carries them.
class TranslationSession : public QObject {
    Q_OBJECT
public:
    enum class Engine { Web = 0, Offline = 1 };

    explicit TranslationSession(QObject* parent = nullptr);

    WebEngine* Web() const { return m_web; }
    OfflineEngine* Offline() const { return m_offline; }

    void SetEngine(Engine engine) { m_engine = engine; }
    Engine ChosenEngine() const { return m_engine; }
    void SetOfflineFallback(bool on) { m_offlineFallback = on; }
    bool OfflineFallback() const { return m_offlineFallback; }

    // As TranslationEngine: exactly one of Finished() and Failed() follows, also after Cancel().
    void Start(const QString& text, Language from, Language to);
    void Cancel();
    bool Busy() const { return m_running != nullptr; }

    // Would the offline engine step in after this failure of the web engine?
    static bool FallsBackOffline(const TranslationError& error);

Q_SIGNALS:
    void Progress(int part, int parts);
    void Retrying(int part, int parts);
    // The web engine failed part way and the offline engine takes over the rest (or the whole).
    void FallingBack(const TranslationError& webError);
    // `engine` made the translation; `fallback` when the offline engine stepped in for the web.
    void Finished(const QString& translation, TranslationSession::Engine engine, bool fallback);
    void Failed(const TranslationError& error);

private:
    void engineFinished(const QString& translation);
    void engineFailed(const TranslationError& error);
    void fallBack();
    TranslationEngine* engineFor(Engine engine) const;

    WebEngine* m_web;
    OfflineEngine* m_offline;
    Engine m_engine = Engine::Web;
    bool m_offlineFallback = true;
    TranslationEngine* m_running = nullptr;
    bool m_fallingBack = false;
    TranslationError m_webError; // shown when the fallback cannot help
    QString m_partial;           // what the web engine translated before it failed
    QString m_text;
    Language m_from = Language::English;
    Language m_to = Language::Spanish;
};
