/*
 * Seals a secret with libsodium's secretbox under a random per-user key file. protect makes the
 * key when it is missing and writes the prefix plus base64 of nonce, MAC and ciphertext. unprotect
 * reads the key without creating it. It turns every decoding, key or authentication failure into
 * an empty string.
 */
#include "platform/DataProtection.h"

#include "platform/AppPaths.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <sys/stat.h>

namespace DataProtection {
namespace {

void ensureSodium() {
    // sodium_init returns 0 when it initialises and 1 when it was already done, so calling it
    // before each key load is harmless.
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("The encryption library could not be initialised."));
}

// Loads the user's key, creating it on first use. `create` false returns an empty array when
// there is no key yet, so that reading a password never writes anything.
QByteArray loadKey(bool create) {
    ensureSodium();
    const QString path = keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray key = file.readAll();
        // Only a key of exactly crypto_secretbox_KEYBYTES is used; any other length reads as no
        // key, and protect raises rather than replacing the file.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        if (!create)
            return {};
        throw Exception(QStringLiteral("The key file %1 is damaged.").arg(path));
    }
    if (!create)
        return {};

    // The folder is set to 0700 even when it already existed.
    const QString dir = AppPaths::configDirectory();
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Unable to write to %1").arg(QDir::cleanPath(dir)));
    ::chmod(QFile::encodeName(dir).constData(), 0700);

    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves no
    // partial key at the path.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Unable to write to %1").arg(path));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != key.size() || !out.commit())
        throw Exception(QStringLiteral("Unable to write to %1").arg(path));
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return key;
}

const unsigned char* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* bytes(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}

} // namespace

QString keyFilePath() {
    return AppPaths::configDirectory() + QStringLiteral("key");
}

bool isProtected(const QString& stored) {
    return stored.startsWith(QLatin1String(Prefix));
}

QString protect(const QString& plain) {
    const QByteArray key = loadKey(true);
    const QByteArray message = plain.toUtf8();
    // The layout is nonce, MAC, then ciphertext: a 5-byte password seals to 24+16+5 = 45 bytes,
    // which is 60 base64 characters and 69 with the prefix.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      Qt::Uninitialized);
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes(sealed) + crypto_secretbox_NONCEBYTES, bytes(message),
                          static_cast<unsigned long long>(message.size()), bytes(sealed), bytes(key));
    return QLatin1String(Prefix) + QString::fromLatin1(sealed.toBase64());
}

QString unprotect(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.sliced(qsizetype(strlen(Prefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Bad base64, or fewer bytes than nonce and MAC together, gives the empty string before the
    // size below could go negative.
    if (!decoded || decoded.decoded.size() < overhead)
        return {};
    QByteArray key;
    try {
        key = loadKey(false);
    } catch (const Exception&) {
        return {};
    }
    if (key.isEmpty())
        return {};
    const QByteArray& sealed = decoded.decoded;
    QByteArray message(sealed.size() - overhead, Qt::Uninitialized);
    // The length passed covers MAC and ciphertext; a wrong key or any changed byte fails the MAC
    // check and gives the empty string.
    if (crypto_secretbox_open_easy(bytes(message), bytes(sealed) + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(sealed.size()) -
                                       crypto_secretbox_NONCEBYTES,
                                   bytes(sealed), bytes(key)) != 0)
        return {};
    return QString::fromUtf8(message);
}

} // namespace DataProtection
