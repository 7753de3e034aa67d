#pragma once

#include <QString>

// Salted PBKDF2 hashes of operator passwords, hint answers and account-set passwords, so the
// database never holds them in a readable form.
namespace PasswordHash {

// A new hash of the text with a fresh random salt: "pbkdf2-sha256$<iterations>$<salt>$<key>".
QString make(const QString &plain);

// True when stored is a hash made by make().
bool isHash(const QString &stored);

// Whether plain matches stored. A stored value that is not a hash (a database made elsewhere)
// is compared as plain text; *needsRehash then tells the caller to store make(plain) instead.
bool verify(const QString &plain, const QString &stored, bool *needsRehash = nullptr);

} // namespace PasswordHash
