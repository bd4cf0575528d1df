/*
 * Works out the base address and Host header of each endpoint afresh on every call. The endpoint's
 * own environment variable comes first if it has one, then the shared one, then the built-in
 * address, and each is taken only when parse accepts it. hostOf and baseOf turn the parsed Address
 * into text, leaving out a default port and bracketing an IPv6 host.
 */
#include "translation/ServiceAddress.h"

#include "BuildConfig.h"

#include <QUrl>

namespace {

struct Address {
    QString scheme;
    QString host;
    int port = -1; // -1: the scheme's default
};

// Only a plain base address is taken; anything else falls back to the built-in one.
bool parse(const QString& text, Address& out) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return false;
    if (!url.path().isEmpty() && url.path() != u"/")
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    out.scheme = scheme;
    out.host = url.host(QUrl::FullyEncoded);
    const int defaultPort = scheme == u"https" ? 443 : 80;
    out.port = url.port(-1) == defaultPort ? -1 : url.port(-1);
    return true;
}

// The environment's address serves both endpoints, so tests reach both on one local server.
Address current(const char* builtIn, const char* ownVariable = nullptr) {
    Address address;
    if (ownVariable) {
        const QString own = qEnvironmentVariable(ownVariable);
        if (!own.isEmpty() && parse(own, address))
            return address;
    }
    const QString fromEnvironment = qEnvironmentVariable(ServiceAddress::EnvironmentVariable);
    if (!fromEnvironment.isEmpty() && parse(fromEnvironment, address))
        return address;
    parse(QString::fromLatin1(builtIn), address);
    return address;
}

QByteArray hostOf(const Address& address) {
    // A host with a colon is an IPv6 literal and gets brackets, so a port after it can be told
    // apart: "::1" with port 8080 gives "[::1]:8080".
    QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    if (address.port != -1)
        host += u':' + QString::number(address.port);
    return host.toLatin1();
}

QByteArray baseOf(const Address& address) {
    return address.scheme.toLatin1() + "://" + hostOf(address);
}

} // namespace

namespace ServiceAddress {

QByteArray ServiceHost() {
    return hostOf(current(BuildConfig::ServiceUrl));
}

QByteArray BaseUrl() {
    return baseOf(current(BuildConfig::ServiceUrl));
}

QByteArray FallbackHost() {
    return hostOf(current(BuildConfig::FallbackServiceUrl));
}

QByteArray FallbackBaseUrl() {
    return baseOf(current(BuildConfig::FallbackServiceUrl));
}

QByteArray DictHost() {
    return hostOf(current(BuildConfig::DictServiceUrl, ServiceAddress::DictEnvironmentVariable));
}

QByteArray DictBaseUrl() {
    return baseOf(current(BuildConfig::DictServiceUrl, ServiceAddress::DictEnvironmentVariable));
}

} // namespace ServiceAddress
