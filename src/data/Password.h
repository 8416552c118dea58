#pragma once

#include <QString>

// Users' passwords are kept only as argon2id hashes (libsodium's crypto_pwhash_str format).

// The hash of the password, with a fresh random salt; the empty text when it could not be computed
// (libsodium unavailable or out of memory).
QString HashPassword(const QString& password);

// True when the password matches the stored hash. An empty or malformed hash never matches, so a user
// without a stored password cannot log in by typing an empty one; nor does one whose time or memory
// cost lies beyond a little more than what HashPassword uses, which is refused without computing it.
bool VerificaPassword(const QString& password, const QString& hash);
