/*
 * Creates and checks password hashes stored as "scheme$iterations$salt$key", with the salt and the
 * key in Base64 and the key derived by PBKDF2 with SHA-256 from the UTF-8 text. make() draws a new
 * salt on each call. verify() reads the iteration count back from the stored value, so a hash made
 * with a different count still checks out, and it compares the derived key in constant time.
 */
#include "engine/core/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;

QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations, kKeyLength);
}

// Compares without stopping at the first difference, so timing tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // A length mismatch returns at once; only the content comparison runs over every byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString make(const QString &plain)
{
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    // fillRange() writes whole 32-bit words: 16 bytes divided by 4 gives 4 words, which fill the
    // salt exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltLength / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(plain, salt, kIterations).toBase64()));
}

bool isHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Counts as a hash only with exactly four '$'-separated parts, this scheme, and a positive
    // iteration count; any other text is treated as plain.
    return parts.size() == 4 && parts[0] == kScheme && parts[1].toInt() > 0;
}

bool verify(const QString &plain, const QString &stored, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    // For a plain stored value, a match asks for a rehash, and a mismatch leaves *needsRehash
    // false.
    if (!isHash(stored)) {
        const bool match = sameBytes(plain.toUtf8(), stored.toUtf8());
        if (needsRehash)
            *needsRehash = match;
        return match;
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(plain, salt, parts[1].toInt()), key);
}

} // namespace PasswordHash
