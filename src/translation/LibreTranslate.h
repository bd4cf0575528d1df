#pragma once

#include "translation/TextSplitter.h"
#include "translation/TranslationEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class HttpClient;
struct HttpResult;

// The rules of LibreTranslate's HTTP API, as plain functions.
namespace LibreTranslate {

// Parts of a long text when the server names no limit of its own.
inline constexpr int DefaultCharLimit = 5000;

// The server's base address as the user typed it, without a trailing "/"; empty when it is not an
// http or https address.
QByteArray BaseUrl(const QString& serverUrl);

// Is `serverUrl` an address a server can be asked at: an http or https URL with a host? The Options
// dialog checks the address with it; an address it refuses is told with the message
// TranslationMessages::BadServerAddress ("%s" takes the address).
bool IsValidServiceUrl(const QString& serverUrl);

// Why no server can be asked at `serverUrl`: NoServer when it is empty, BadServerAddress (with the
// address) when it is not valid; nothing when it is.
std::optional<TranslationError> ServerAddressProblem(const QString& serverUrl);

// The body of POST /translate: {"q":…,"source":…,"target":…,"format":"text"} and "api_key" when
// a key is set.
QByteArray RequestBody(const QString& text, Language from, Language to, const QString& apiKey);

// The translation in a 2xx answer, or the error: 400 the server refused the request, 403 the key,
// 429 the server's limit (each with the server's "error" text), other statuses a server error
// with its "error" text, or a service error when it gives none; failures before an answer as for
// the web service.
struct Verdict {
    bool translated = false;
    QString translation;
    TranslationError error;
};
Verdict JudgeAnswer(const HttpResult& result);

// GET /frontend/settings: the "charLimit" when it is positive, else DefaultCharLimit.
int CharLimit(const QByteArray& settingsAnswer);

// GET /languages: does the server offer English to Spanish and Spanish to English? A list
// without "targets" (older servers) offers every pair of its languages.
bool OffersEnglishSpanish(const QByteArray& languagesAnswer);

} // namespace LibreTranslate

// Asks a LibreTranslate server for its languages (GET /languages): does it answer, does it take the
// key (403: KeyRefused), and does it translate English to Spanish and back? One question at a time; Checked()
// follows each Start().
class LibreServerCheck : public QObject {
    Q_OBJECT
public:
    enum class Result { Answers, NoEnglishSpanish, KeyRefused, NoAnswer };

    explicit LibreServerCheck(QObject* parent = nullptr);
    HttpClient* Client() const { return m_client; } // for the proxy
    void Start(const QString& serverUrl, const QString& apiKey);

Q_SIGNALS:
    // `detail`: why there is no answer, in the HTTP client's or the server's words.
    void Checked(LibreServerCheck::Result result, const QString& detail);

private:
    HttpClient* m_client;
};

// Translation by a LibreTranslate server the user or their organisation runs. The server's
// character limit is asked once per server (GET /frontend/settings); a long text goes out in
// parts within it (counted in Unicode characters, as the server counts), one POST /translate after
// another. A failure part way keeps the parts done.
class LibreTranslateEngine : public TranslationEngine {
    Q_OBJECT
public:
    explicit LibreTranslateEngine(QObject* parent = nullptr);

    HttpClient* Client() const { return m_client; }
    void SetServer(const QString& url, const QString& apiKey);

    void Start(const QString& text, Language from, Language to) override;
    void Cancel() override;
    bool Busy() const override { return m_busy; }

private:
    void onAnswer(const HttpResult& result);
    void sendPart(bool freshConnection = false);
    void fail(const TranslationError& error);

    HttpClient* m_client;
    QString m_server;
    QString m_apiKey;
    int m_charLimit = 0; // 0: not asked yet for this server
    bool m_askingLimit = false;
    bool m_partRetried = false; // at most one new connection per part
    bool m_busy = false;
    QString m_text;
    Language m_from = Language::English;
    Language m_to = Language::Spanish;
    QList<TextPart> m_parts;
    QStringList m_translations;
};
