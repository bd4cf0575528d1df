#pragma once

#include <QByteArray>

// Form encoding of a byte string, byte by byte up to the end or the first zero byte: the
// unreserved bytes (letters, digits and ! $ ' ( ) * - . @ _) stay, a space becomes "+", every
// other byte becomes "%" and two lower-case hexadecimal digits. The result is never longer than
// three times the input.
QByteArray FormEncode(const QByteArray& text);
