#pragma once

#include <QByteArray>

// Where the translation service is reached. The base addresses are BuildConfig::ServiceUrl and,
// for the fallback endpoint, BuildConfig::FallbackServiceUrl, unless the environment variable
// PARLIVO_SERVICE_URL names another one (scheme, host and an optional port, nothing else) for
// both; it is read afresh for every request.
namespace ServiceAddress {

inline constexpr const char* EnvironmentVariable = "PARLIVO_SERVICE_URL";

// "scheme://host[:port]", without a trailing "/".
QByteArray BaseUrl();
// The Host header: the host, with ":port" when the port is not the scheme's default.
QByteArray ServiceHost();
// The same two for the fallback endpoint.
QByteArray FallbackBaseUrl();
QByteArray FallbackHost();

} // namespace ServiceAddress
