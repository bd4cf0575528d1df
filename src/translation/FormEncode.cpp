/*
 * Form-encodes bytes using a 256-entry table built at compile time, which marks letters, digits
 * and ten punctuation marks as passing through unchanged. FormEncode consults this table once per
 * byte.
 */
#include "translation/FormEncode.h"

#include <array>

namespace {

constexpr std::array<bool, 256> unreservedTable() {
    std::array<bool, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (const char c : {'!', '$', '\'', '(', ')', '*', '-', '.', '@', '_'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 256> Unreserved = unreservedTable();

} // namespace

QByteArray FormEncode(const QByteArray& text) {
    static constexpr char Hex[] = "0123456789abcdef";
    QByteArray out;
    // Sizes the output for the worst case of three bytes per input byte. The loop then writes
    // through a raw pointer, and the array is truncated to what was written.
    out.resize(text.size() * 3);
    char* o = out.data();
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Encoding stops at the first zero byte, and anything after it is dropped.
        if (byte == 0)
            break;
        if (Unreserved[byte]) {
            *o++ = ch;
        } else if (byte == ' ') {
            *o++ = '+';
        } else {
            *o++ = '%';
            *o++ = Hex[byte >> 4];
            *o++ = Hex[byte & 0x0f];
        }
    }
    out.truncate(o - out.constData());
    return out;
}
