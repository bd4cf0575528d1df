/*
 * Tests the byte-level form encoding used to build translation requests, and the service address
 * those requests go to. FormEncode is checked against a table of inputs and then against every
 * non-zero byte at once. TranslationUrl is checked for the order of its query fields.
 * ServiceAddress is checked for when an address from the environment replaces the built-in one.
 * Every test that sets the environment variable unsets it at the end, so later tests see the
 * built-in address.
 */
#include "translation/FormEncode.h"
#include "translation/RequestTranslation.h"
#include "translation/ServiceAddress.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
    QByteArray input;
    QByteArray expected;
};

TEST(FormEncode, FollowsTheTable) {
    // Letters, digits and !$'()*-.@_ are kept as they are. A blank becomes '+'. Every other byte,
    // including '~' and '+', must become '%' followed by two lower-case hex digits.
    const EncodeCase cases[] = {
        {"a b&c=d", "a+b%26c%3dd"},
        {"it's (ok)!", "it's+(ok)!"},
        {"~", "%7e"},
        {"\r\n", "%0d%0a"},
        {"\xc3\xb1", "%c3%b1"},
        {"1+1", "1%2b1"},
        {"Hello world", "Hello+world"},
        {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
        {"/?#[]%\"<>{}|\\^`,;:", "%2f%3f%23%5b%5d%25%22%3c%3e%7b%7d%7c%5c%5e%60%2c%3b%3a"},
        {"\x01\x7f\x80\xff", "%01%7f%80%ff"},
        {"", ""},
        {QByteArray("ab\0cd", 5), "ab"}, // stops at a zero byte
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(FormEncode(c.input), c.expected) << c.input.toStdString();
}

TEST(FormEncode, EveryByteEncodesWithinThreeTimesItsLength) {
    QByteArray all;
    // The loop starts at 1 because a zero byte ends the encoding, as the table's last row shows.
    // So 255 bytes are encoded.
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QByteArray encoded = FormEncode(all);
    // Each byte yields at most three characters ('%' and two digits), so 255 bytes may give at
    // most 765.
    EXPECT_LE(encoded.size(), 3 * all.size());
    // The '+' signs are turned back into %20 before decoding, because fromPercentEncoding does not
    // read '+' as a blank. The round trip must give back every byte.
    EXPECT_EQ(QByteArray::fromPercentEncoding(QByteArray(encoded).replace('+', "%20")), all);
    for (qsizetype i = encoded.indexOf('%'); i >= 0; i = encoded.indexOf('%', i + 1))
        EXPECT_EQ(encoded.mid(i + 1, 2), encoded.mid(i + 1, 2).toLower())
            << "hexadecimal digits are lower case";
}

TEST(TranslationUrl, JoinsTheQueryInOrder) {
    qputenv(ServiceAddress::EnvironmentVariable, "http://127.0.0.1:8123");
    // The fields must come in the order client, text, sl, tl, and only the text is form-encoded:
    // "Hello world" becomes Hello+world.
    EXPECT_EQ(TranslationUrl(QStringLiteral("Hello world"), QStringLiteral("en"), QStringLiteral("es")),
              QByteArray("http://127.0.0.1:8123/translate_a/t?client=o&text=Hello+world&sl=en&tl=es"));
    EXPECT_EQ(TranslationUrl(QStringLiteral("año"), QStringLiteral("es"), QStringLiteral("en")),
              QByteArray("http://127.0.0.1:8123/translate_a/t?client=o&text=a%c3%b1o&sl=es&tl=en"));
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

struct AddressCase {
    const char* environment; // nullptr: not set
    const char* base;
    const char* host;
};

TEST(ServiceAddress, BuiltInOrFromTheEnvironment) {
    const AddressCase cases[] = {
        {nullptr, "https://translate.google.com", "translate.google.com"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "127.0.0.1:8080"},
        {"http://127.0.0.1:80", "http://127.0.0.1", "127.0.0.1"},
        {"https://127.0.0.1:443/", "https://127.0.0.1", "127.0.0.1"},
        {"HTTP://LocalHost:9", "http://localhost:9", "localhost:9"},
        {"http://[::1]:8080", "http://[::1]:8080", "[::1]:8080"},
        // Not a plain base address: the built-in one stays.
        {"ftp://127.0.0.1", "https://translate.google.com", "translate.google.com"},
        {"http://127.0.0.1/path", "https://translate.google.com", "translate.google.com"},
        {"http://user:pw@127.0.0.1", "https://translate.google.com", "translate.google.com"},
        {"not a url", "https://translate.google.com", "translate.google.com"},
    };
    for (const AddressCase& c : cases) {
        // Each row either sets or unsets the variable, so no row inherits the row before it, and
        // the null row checks the built-in address.
        if (c.environment)
            qputenv(ServiceAddress::EnvironmentVariable, c.environment);
        else
            qunsetenv(ServiceAddress::EnvironmentVariable);
        EXPECT_EQ(ServiceAddress::BaseUrl(), QByteArray(c.base))
            << (c.environment ? c.environment : "(unset)");
        EXPECT_EQ(ServiceAddress::ServiceHost(), QByteArray(c.host))
            << (c.environment ? c.environment : "(unset)");
    }
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

} // namespace
