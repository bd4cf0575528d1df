#pragma once

#include "translation/TextSplitter.h"
#include "translation/TranslationEngine.h"

#include <QStringList>

class THttpClient;
struct HttpResult;

// Translation by the web service. The first request of a run goes to the classic endpoint with
// its fixed header set; when an answer shows that endpoint is gone, the same text goes once to
// the other endpoint, and whichever answered is asked first for the rest of the engine's life.
// A long text goes out in parts, one request after another. A part whose connection broke off
// (a service that drops idle keep-alive connections) goes out once more on a new connection; a
// refusal for too many requests is never retried. A failure part way keeps the parts done.
class WebEngine : public TranslationEngine {
    Q_OBJECT
public:
    enum class Endpoint { Classic, Fallback };

    explicit WebEngine(QObject* parent = nullptr);

    // The client, for its proxy settings and time-outs.
    THttpClient* Client() const { return m_client; }
    Endpoint PreferredEndpoint() const { return m_preferred; }

    void Start(const QString& text, Language from, Language to) override;
    void Cancel() override;
    bool Busy() const override { return m_busy; }

private:
    void sendPart(bool freshConnection = false);
    void onAnswer(const HttpResult& result);
    void fail(const TranslationError& error);

    THttpClient* m_client;
    Endpoint m_preferred = Endpoint::Classic;
    Endpoint m_current = Endpoint::Classic;
    bool m_fallbackTried = false; // at most one fallback request per translation
    bool m_partRetried = false;   // at most one new connection per part
    bool m_busy = false;
    QString m_from;
    QString m_to;
    QList<TextPart> m_parts;
    QStringList m_translations;
};
