/*
 * Speaks LibreTranslate's HTTP API. Plain functions turn a typed server address into a base URL,
 * build the JSON body of a translation request and read the server's answers into a translation or
 * a TranslationError. Two QObject classes drive an HttpClient with these functions.
 * LibreServerCheck sends one GET /languages and reports through Checked(). LibreTranslateEngine
 * asks a server for its character limit (GET /frontend/settings) when it knows none, splits the
 * text by that limit and posts the parts one after another; onAnswer() collects each translation
 * and sends the next part, and fail() ends a run, telling how far it got.
 */
#include "translation/LibreTranslate.h"

#include "platform/HttpClient.h"
#include "translation/AnswerRules.h"
#include "translation/RequestTranslation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace LibreTranslate {

QByteArray BaseUrl(const QString& serverUrl) {
    const QUrl url(serverUrl.trimmed(), QUrl::StrictMode);
    if (!HttpClient::IsHttpUrl(serverUrl) || url.hasQuery() || url.hasFragment())
        return QByteArray();
    QByteArray base = url.toEncoded(QUrl::RemoveUserInfo);
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}

bool IsValidServiceUrl(const QString& serverUrl) {
    return !BaseUrl(serverUrl).isEmpty();
}

// An address of only blanks counts as none. The BadServerAddress error carries the trimmed address
// for its message.
std::optional<TranslationError> ServerAddressProblem(const QString& serverUrl) {
    if (serverUrl.trimmed().isEmpty())
        return TranslationError(TranslationError::Kind::NoServer);
    if (!IsValidServiceUrl(serverUrl))
        return TranslationError(TranslationError::Kind::BadServerAddress, 0, serverUrl.trimmed());
    return std::nullopt;
}

// The key is left out rather than sent empty when none is set.
QByteArray RequestBody(const QString& text, Language from, Language to, const QString& apiKey) {
    QJsonObject body{{QStringLiteral("q"), text},
                     {QStringLiteral("source"), LanguageCode(from)},
                     {QStringLiteral("target"), LanguageCode(to)},
                     {QStringLiteral("format"), QStringLiteral("text")}};
    if (!apiKey.isEmpty())
        body.insert(QStringLiteral("api_key"), apiKey);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Only an answer that arrived is read here; a transport failure is judged by the web service's
// rules. In a 2xx answer, a missing or non-string "translatedText" is Unreadable and is reported
// with the status line. Other statuses are checked in order: 400, 403, 429, then 407, or 401 only
// when the request went through a proxy. A 401 from a direct request falls through to the last two
// cases: ServerError when the server gave an "error" text, ServiceError when it gave none.
Verdict JudgeAnswer(const HttpResult& result) {
    using Kind = TranslationError::Kind;
    if (result.failure != HttpResult::Failure::None) {
        // Failures before an answer mean the same as for the web service.
        return {false, QString(), ::JudgeAnswer(result).error};
    }
    // A body that is not a JSON object gives an empty object, so the lookups below find nothing
    // rather than fail.
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    const QJsonObject object = document.object();
    const int status = int(result.status);
    if (status >= 200 && status <= 299) {
        const QJsonValue translated = object.value(QStringLiteral("translatedText"));
        if (translated.isString())
            return {true, translated.toString(), {}};
        return {false, QString(), {Kind::Unreadable, status, QString::fromLatin1(result.statusLine)}};
    }
    const QString serverText = object.value(QStringLiteral("error")).toString();
    if (status == 400)
        return {false, QString(), {Kind::ServerRefused, status, serverText}};
    if (status == 403)
        return {false, QString(), {Kind::KeyRefused, status, serverText}};
    if (status == 429)
        return {false, QString(), {Kind::ServerLimited, status, serverText}};
    if (status == 407 || (status == 401 && result.viaProxy))
        return {false, QString(), {Kind::ProxyAuth, status, serverText}};
    if (!serverText.trimmed().isEmpty())
        return {false, QString(), {Kind::ServerError, status, serverText}};
    return {false, QString(), {Kind::ServiceError, status, serverText}};
}

// A missing, non-numeric, zero or negative "charLimit" gives DefaultCharLimit; for example,
// {"charLimit":-1} gives 5000.
int CharLimit(const QByteArray& settingsAnswer) {
    const int limit =
        QJsonDocument::fromJson(settingsAnswer).object().value(QStringLiteral("charLimit")).toInt(0);
    return limit > 0 ? limit : DefaultCharLimit;
}

// Keeps the last entry coded "en" and the last coded "es", and is false without both. An entry
// without a "targets" array is taken to reach every language. So
// [{"code":"en"},{"code":"es","targets":["fr"]}] is false, because the Spanish entry lists no
// "en".
bool OffersEnglishSpanish(const QByteArray& languagesAnswer) {
    const QJsonArray languages = QJsonDocument::fromJson(languagesAnswer).array();
    QJsonObject english;
    QJsonObject spanish;
    for (const QJsonValue& value : languages) {
        const QJsonObject language = value.toObject();
        const QString code = language.value(QStringLiteral("code")).toString();
        if (code == u"en")
            english = language;
        else if (code == u"es")
            spanish = language;
    }
    if (english.isEmpty() || spanish.isEmpty())
        return false;
    const auto offers = [](const QJsonObject& language, const QString& target) {
        const QJsonValue targets = language.value(QStringLiteral("targets"));
        return !targets.isArray() || targets.toArray().contains(target);
    };
    return offers(english, QStringLiteral("es")) && offers(spanish, QStringLiteral("en"));
}

} // namespace LibreTranslate

namespace {

// Called before every request sent here. It resets the client's request, asks for JSON and
// declares a JSON body, and pins HTTP/1.1.
void prepareJsonRequest(HttpClient* client) {
    client->ResetRequest();
    client->Request().Accept = "application/json";
    client->Request().ContentType = "application/json";
    client->SetVersion(HttpClient::ProtocolVersion::Http1_1);
}

} // namespace

// Any successful answer is judged by its language list. Otherwise the server's "error" text
// becomes the detail, or the client's message when the server gave none. Only a 403 that actually
// came back counts as KeyRefused; every other failure is NoAnswer.
LibreServerCheck::LibreServerCheck(QObject* parent) : QObject(parent), m_client(new HttpClient(this)) {
    connect(m_client, &HttpClient::Finished, this, [this](const HttpResult& result) {
        if (result.succeeded()) {
            Q_EMIT Checked(LibreTranslate::OffersEnglishSpanish(result.body) ? Result::Answers
                                                                             : Result::NoEnglishSpanish,
                           QString());
            return;
        }
        const QString serverText =
            QJsonDocument::fromJson(result.body).object().value(QStringLiteral("error")).toString();
        const bool keyRefused = result.failure == HttpResult::Failure::None && result.status == 403;
        Q_EMIT Checked(keyRefused ? Result::KeyRefused : Result::NoAnswer,
                       serverText.isEmpty() ? result.message : serverText);
    });
}

// An unusable address is reported with the address as the detail. It is queued, so Checked() never
// comes from inside Start(). The key goes percent-encoded in the query of the GET.
void LibreServerCheck::Start(const QString& serverUrl, const QString& apiKey) {
    const QByteArray base = LibreTranslate::BaseUrl(serverUrl);
    if (base.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, serverUrl] { Q_EMIT Checked(Result::NoAnswer, serverUrl); }, Qt::QueuedConnection);
        return;
    }
    prepareJsonRequest(m_client);
    QByteArray url = base + "/languages";
    if (!apiKey.isEmpty())
        url += "?api_key=" + QUrl::toPercentEncoding(apiKey);
    m_client->Start(url);
}

LibreTranslateEngine::LibreTranslateEngine(QObject* parent)
    : TranslationEngine(parent), m_client(new HttpClient(this)) {
    m_client->setObjectName(QStringLiteral("LibreTranslate HTTP"));
    connect(m_client, &HttpClient::Finished, this, &LibreTranslateEngine::onAnswer);
}

void LibreTranslateEngine::SetServer(const QString& url, const QString& apiKey) {
    if (LibreTranslate::BaseUrl(url) != LibreTranslate::BaseUrl(m_server))
        m_charLimit = 0; // another server, perhaps another limit
    m_server = url;
    m_apiKey = apiKey;
}

// A run already under way is cancelled first, which emits its Failed(). All per-text state is
// reset before the address check, so fail() sees no parts. With no limit known, the settings are
// asked for first and onAnswer() splits the text once they come; otherwise the parts go out at
// once.
void LibreTranslateEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_text = text;
    m_from = from;
    m_to = to;
    m_parts.clear();
    m_translations.clear();
    m_partRetried = false;
    if (const std::optional<TranslationError> problem = LibreTranslate::ServerAddressProblem(m_server)) {
        fail(*problem);
        return;
    }
    const QByteArray base = LibreTranslate::BaseUrl(m_server);
    if (m_charLimit == 0) {
        m_askingLimit = true;
        prepareJsonRequest(m_client);
        m_client->Start(base + "/frontend/settings");
        return;
    }
    m_parts = SplitForRequests(text, m_charLimit, PartMeasure::Characters);
    sendPart();
}

// Does nothing when idle. fail() clears m_busy, so an answer that arrives afterwards is ignored by
// onAnswer().
void LibreTranslateEngine::Cancel() {
    if (!m_busy)
        return;
    m_client->Abort();
    fail({TranslationError::Kind::Cancelled, 0, QString()});
}

// The part to send is the first without a translation, because index is the count of translations
// so far. With 3 parts and 1 done, it sends m_parts[1] and reports 2 of 3. The signal goes out
// before the request; a slot that cancels clears m_busy, and the check after it catches that.
void LibreTranslateEngine::sendPart(bool freshConnection) {
    const qsizetype index = m_translations.size();
    if (freshConnection)
        Q_EMIT Retrying(int(index + 1), int(m_parts.size()));
    else
        Q_EMIT Progress(int(index + 1), int(m_parts.size()));
    if (!m_busy)
        return;
    prepareJsonRequest(m_client);
    m_client->Post(LibreTranslate::BaseUrl(m_server) + "/translate",
                   LibreTranslate::RequestBody(m_parts[index].text, m_from, m_to, m_apiKey), freshConnection);
}

void LibreTranslateEngine::onAnswer(const HttpResult& result) {
    if (!m_busy)
        return;
    // The settings request and the translation requests share one client, so m_askingLimit tells
    // which answer this is.
    if (m_askingLimit) {
        m_askingLimit = false;
        // A server that cannot say is asked with the default limit; a server that cannot be
        // reached fails here already.
        if (result.failure != HttpResult::Failure::None) {
            fail(LibreTranslate::JudgeAnswer(result).error);
            return;
        }
        // A settings answer with an error status is not fatal: the default limit is used instead.
        m_charLimit =
            result.succeeded() ? LibreTranslate::CharLimit(result.body) : LibreTranslate::DefaultCharLimit;
        m_parts = SplitForRequests(m_text, m_charLimit, PartMeasure::Characters);
        sendPart();
        return;
    }
    // A kept-alive connection the server dropped meanwhile: the part goes once more on a new one.
    const bool brokeOff = result.reusedConnection && (result.failure == HttpResult::Failure::ClosedEarly ||
                                                      result.failure == HttpResult::Failure::Other);
    if (brokeOff && !m_partRetried) {
        m_partRetried = true;
        sendPart(true);
        return;
    }
    m_partRetried = false;
    const LibreTranslate::Verdict verdict = LibreTranslate::JudgeAnswer(result);
    if (!verdict.translated) {
        fail(verdict.error);
        return;
    }
    m_translations.append(verdict.translation);
    // m_busy is cleared before Finished(), so a slot may start a new run at once.
    if (m_translations.size() < m_parts.size()) {
        sendPart();
        return;
    }
    m_busy = false;
    Q_EMIT Finished(JoinTranslations(m_parts, m_translations));
}

// The error is told together with the parts done, through WithPartsDone(), before the lists are
// cleared. m_busy is cleared first, so a slot of Failed() may start again.
void LibreTranslateEngine::fail(const TranslationError& error) {
    m_busy = false;
    const TranslationError failure = WithPartsDone(error, m_parts, m_translations);
    m_parts.clear();
    m_translations.clear();
    Q_EMIT Failed(failure);
}

#include "moc_LibreTranslate.cpp"
