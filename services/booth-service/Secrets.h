#pragma once

#include <QByteArray>
#include <QString>

// Password hashing and random secrets. Passwords are kept as salted
// PBKDF2-SHA256 hashes; tokens and codes are random and only their SHA-256
// digest is stored, so a copy of the database gives nobody a way in.
namespace Secrets {

struct PasswordHash {
    QByteArray salt;  // raw bytes
    QByteArray hash;  // raw bytes
    int iterations = 0;
};

PasswordHash hashPassword(const QString& password);
bool verifyPassword(const QString& password, const PasswordHash& stored);

// A random, URL-safe text of `bytes` random bytes.
QString randomToken(int bytes = 32);

// A random text of `length` characters a person can type (no look-alikes).
QString randomReadableCode(int length);

// The stored form of a token or code: SHA-256, hex.
QString digest(const QString& secret);

// Compares two byte strings in time independent of where they differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace Secrets
