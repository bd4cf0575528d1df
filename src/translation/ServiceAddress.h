#pragma once

#include <QByteArray>

// Where the translation service is reached. The base addresses are BuildConfig::ServiceUrl,
// BuildConfig::FallbackServiceUrl (gtx) and BuildConfig::DictServiceUrl (dict-chrome-ex), unless
// the environment variable PARLIVO_SERVICE_URL names another one (scheme, host and an optional
// port, nothing else) for all three; it is read afresh for every request.
namespace ServiceAddress {

inline constexpr const char* EnvironmentVariable = "PARLIVO_SERVICE_URL";
// Overrides the third (dict-chrome-ex) form's base alone, before PARLIVO_SERVICE_URL.
inline constexpr const char* DictEnvironmentVariable = "PARLIVO_DICT_SERVICE_URL";

// "scheme://host[:port]", without a trailing "/".
QByteArray BaseUrl();
// The Host header: the host, with ":port" when the port is not the scheme's default.
QByteArray ServiceHost();
// The same two for the fallback endpoint.
QByteArray FallbackBaseUrl();
QByteArray FallbackHost();
// The same two for the third form.
QByteArray DictBaseUrl();
QByteArray DictHost();

} // namespace ServiceAddress
