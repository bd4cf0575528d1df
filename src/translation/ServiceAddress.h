#pragma once

#include <QByteArray>

// Where the translation service is reached. The base address is BuildConfig::ServiceUrl unless
// the environment variable PARLIVO_SERVICE_URL names another one (scheme, host and an optional
// port, nothing else); it is read afresh for every request.
namespace ServiceAddress {

inline constexpr const char* EnvironmentVariable = "PARLIVO_SERVICE_URL";

// "scheme://host[:port]", without a trailing "/".
QByteArray BaseUrl();
// The Host header: the host, with ":port" when the port is not the scheme's default.
QByteArray ServiceHost();

} // namespace ServiceAddress
