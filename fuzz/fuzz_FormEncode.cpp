// Form encoding on arbitrary bytes: the result is plain ASCII of the allowed characters, at most
// three times as long as the input, and decodes back to the input up to its first zero byte.
#include "translation/FormEncode.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!$'()*-.@_", c) != nullptr);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1; // upper-case digits are not what the encoder writes
}

// Percent-decoding with "+" for a space; false on anything the encoder may not produce.
bool decode(const QByteArray& encoded, QByteArray* out) {
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out->append(' ');
        } else if (c == '%') {
            if (i + 2 >= encoded.size())
                return false;
            const int high = hexDigit(encoded[i + 1]);
            const int low = hexDigit(encoded[i + 2]);
            if (high < 0 || low < 0)
                return false;
            const auto byte = static_cast<char>(high * 16 + low);
            // A byte that may stand for itself is never escaped.
            if (isUnreserved(byte) || byte == ' ')
                return false;
            out->append(byte);
            i += 2;
        } else if (isUnreserved(c)) {
            out->append(c);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray encoded = FormEncode(input);

    const qsizetype zero = input.indexOf('\0');
    const QByteArray expected = zero < 0 ? input : input.first(zero);
    QByteArray decoded;
    if (encoded.size() > 3 * input.size() || !decode(encoded, &decoded) || decoded != expected) {
        fprintf(stderr, "input=%s\nencoded=%s\n", input.toHex().constData(), encoded.constData());
        abort();
    }
    return 0;
}
