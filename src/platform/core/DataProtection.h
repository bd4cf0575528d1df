#pragma once

#include <QString>

// Per-user protection of a stored secret (the proxy password). The protected form is one line:
// a fixed prefix and base64 of nonce and ciphertext, sealed with a random key kept in the user's
// configuration directory ($XDG_CONFIG_HOME or ~/.config)/parlivo/, readable by the user alone.
namespace DataProtection {

inline constexpr const char* Prefix = "PLVPROT1:";

// Raises Exception when the key cannot be created or read.
QString protect(const QString& plain);
// A value without the prefix is a plain password from an older file and comes back unchanged.
// A value with the prefix that does not open (another user's key, edited text) gives the empty
// string: ciphertext is never handed out as a password.
QString unprotect(const QString& stored);
bool isProtected(const QString& stored);
QString keyFilePath();

} // namespace DataProtection
