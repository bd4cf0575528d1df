#pragma once

#include "translation/Dictionary.h"
#include "translation/TextSplitter.h"
#include "translation/TranslationEngine.h"

#include <QElapsedTimer>
#include <QStringList>

#include <array>

class HttpClient;
struct HttpResult;

// Translation by the web service, which answers three forms of request: the classic one, the gtx
// form (translate_a/single?client=gtx) and the dict-chrome-ex form (a JSON array answer). The
// first request of a run goes to the classic form; a form that is gone (404/403/410, a redirect,
// an HTML page), limits requests (429, a captcha page) or refuses the connection moves the same
// part to the next form, and the form that answered is asked first for the rest of the engine's
// life. A part holding a typed escape sequence ("\u0026lt;") asks the classic form last: that form's
// answer is decoded, so only the JSON forms give such a text back as typed. A 429's Retry-After
// keeps its form out of use until then. A long text goes out in parts,
// one request after another; a part whose reused connection broke off (a service that drops idle
// keep-alive connections) goes out once more on a new connection. A failure part way keeps the
// parts done.
//
// Dictionary entries come from the gtx form asked with dt=bd: a word or a short phrase translated
// through that form asks for them along with the translation, so that the lookup that follows
// needs no request of its own; otherwise the lookup asks that form, on a client of its own.
class WebEngine : public TranslationEngine {
    Q_OBJECT
public:
    enum class Endpoint { Classic = 0, Fallback = 1, Dict = 2 };
    static constexpr int EndpointCount = 3;

    explicit WebEngine(QObject* parent = nullptr);

    // The client, for its proxy settings and time-outs.
    HttpClient* Client() const { return m_client; }
    HttpClient* DictionaryClient() const { return m_dictionaryClient; }
    Endpoint PreferredEndpoint() const { return m_preferred; }

    void Start(const QString& text, Language from, Language to) override;
    void Cancel() override;
    bool Busy() const override { return m_busy; }
    void LookUp(const QString& text, Language from, Language to) override;
    void CancelLookUp() override;

private:
    void sendPart(bool freshConnection = false);
    void onAnswer(const HttpResult& result);
    void onDictionaryAnswer(const HttpResult& result);
    // The entries a translation's answer carried, kept for the lookup of the same text.
    void keepCarriedEntries(const HttpResult& result);
    void fail(const TranslationError& error);
    // The next form to ask for the current part, if any is left and not waiting out a 429.
    bool nextEndpoint();
    bool usable(Endpoint endpoint) const;

    HttpClient* m_client;
    Endpoint m_preferred = Endpoint::Classic;
    Endpoint m_current = Endpoint::Classic;
    std::array<bool, EndpointCount> m_tried{};       // the forms asked for the current part
    std::array<qint64, EndpointCount> m_notBefore{}; // a form's Retry-After, on m_clock; 0: none
    QElapsedTimer m_clock;
    TranslationError m_limited; // a limit met on some form of the current part
    bool m_partRetried = false; // at most one new connection per part
    bool m_busy = false;
    QString m_from;
    QString m_to;
    QList<TextPart> m_parts;
    QStringList m_translations;
    QString m_text;
    Language m_source = Language::English;
    Language m_target = Language::Spanish;
    HttpClient* m_dictionaryClient;
    DictionaryAnswer m_lookUp; // the lookup whose request is under way
    quint64 m_lookUpRun = 0;
    std::optional<DictionaryAnswer> m_carried; // the entries of the last word translated or looked up
};
