/*
 * Makes and checks password hashes, and creates random tokens and codes along with the digest they
 * are looked up by. hashPassword stores salt and iteration count beside the hash, and
 * verifyPassword derives again from those stored values and compares the results without stopping
 * early. Randomness comes from the system generator throughout.
 */
#include "Secrets.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace Secrets {

namespace {
constexpr int passwordIterations = 120000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    auto* generator = QRandomGenerator::system();
    // The bound is exclusive, so each byte takes a value from 0 to 255.
    for (int i = 0; i < count; ++i) bytes[i] = char(generator->bounded(256));
    return bytes;
}
}  // namespace

PasswordHash hashPassword(const QString& password) {
    PasswordHash result;
    result.salt = randomBytes(saltBytes);
    result.iterations = passwordIterations;
    result.hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                     result.salt, result.iterations, hashBytes);
    return result;
}

bool verifyPassword(const QString& password, const PasswordHash& stored) {
    // A default-constructed PasswordHash matches no password, not even an empty one.
    if (stored.salt.isEmpty() || stored.hash.isEmpty() || stored.iterations <= 0) return false;
    // Count and length come from the stored record, so older hashes still verify after the
    // constants above are changed.
    const QByteArray candidate = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), stored.salt, stored.iterations,
        quint64(stored.hash.size()));
    return constantTimeEquals(candidate, stored.hash);
}

QString randomToken(int bytes) {
    // Without padding, 32 bytes give 43 characters.
    return QString::fromLatin1(randomBytes(bytes).toBase64(QByteArray::Base64UrlEncoding |
                                                           QByteArray::OmitTrailingEquals));
}

QString randomReadableCode(int length) {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Leaves out the terminating zero, giving 32 characters; I, O, 0 and 1 are absent.
    constexpr int alphabetSize = sizeof(alphabet) - 1;
    QString code;
    auto* generator = QRandomGenerator::system();
    for (int i = 0; i < length; ++i) code.append(QLatin1Char(alphabet[generator->bounded(alphabetSize)]));
    return code;
}

// Unsalted, so the same secret gives the same digest and can be found by it.
QString digest(const QString& secret) {
    return QString::fromLatin1(
        QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differences are gathered over the full length; returning at the first one would let the
    // timing show its position.
    for (qsizetype i = 0; i < a.size(); ++i) difference |= uchar(a[i]) ^ uchar(b[i]);
    return difference == 0;
}

}  // namespace Secrets
