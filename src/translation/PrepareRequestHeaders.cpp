/*
 * Sets the fixed headers of a translation request on the HTTP client, either for the service's own
 * host or for a host the caller passes, such as the fallback endpoint's.
 */
#include "translation/PrepareRequestHeaders.h"

#include "BuildConfig.h"
#include "platform/HttpClient.h"
#include "translation/ServiceAddress.h"

void PrepareRequestHeaders(HttpClient* client) {
    PrepareRequestHeaders(client, ServiceAddress::ServiceHost());
}

void PrepareRequestHeaders(HttpClient* client, const QByteArray& host) {
    // Reset first, so that no header left from an earlier request on the same client goes out
    // again.
    client->ResetRequest();
    HttpClient::RequestHeaders& request = client->Request();
    request.Connection = "close";
    request.Host = host;
    request.CacheControl = "no-cache";
    request.Pragma = "no-cache";
    request.Accept = "*/*";
    request.UserAgent = TranslationUserAgent;
    request.Referer = BuildConfig::HomePageUrl;
    // The same in both directions.
    request.AcceptLanguage = "en";
    // Although a GET carries no body.
    request.ContentType = "application/x-www-form-urlencoded";
    client->SetKeepOrigProtocol(true);
    client->SetVersion(HttpClient::ProtocolVersion::Http1_1);
}
