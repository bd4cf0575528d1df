#pragma once

#include <QByteArray>

class HttpClient;

// The browser the service is told it talks to (115 characters, ending in "Safari/534").
inline constexpr const char* TranslationUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US) AppleWebKit/534.13 (KHTML, like Gecko) "
    "Chrome/9.0.597.67 Safari/534";

// Resets the client's request header record and sets the fixed header set of a translation
// request; HTTP/1.1 without falling back to an older version.
void PrepareRequestHeaders(HttpClient* client);
// The same with another Host line, for the fallback endpoint.
void PrepareRequestHeaders(HttpClient* client, const QByteArray& host);
