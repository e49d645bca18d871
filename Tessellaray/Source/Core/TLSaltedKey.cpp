/*
 * Writes and reads the header that carries a password key's derivation parameters. makeHeader()
 * and keyForHeader() share one layout: magic at byte 0, version at 4, rounds at 5 and salt at 9,
 * 25 bytes in all.
 */
#include "Tessellaray/Source/Core/TLSaltedKey.h"

#include "Platform/Crypto/Crypto.h"

#include <QLoggingCategory>
#include <QtEndian>

using platform::Crypto;

namespace {

Q_LOGGING_CATEGORY(lcSaltedKey, "tl.core.saltedkey")

constexpr char version = 1;
constexpr qsizetype roundsOffset = 5;
constexpr qsizetype saltSize = 16;
constexpr int keySize = 32;

bool roundsInRange(qint64 rounds)
{
    return rounds >= 1 && rounds <= TLSaltedKey::maximumRounds;
}

} // namespace

QByteArray TLSaltedKey::makeHeader(const char (&magic)[5], int rounds)
{
    if (!roundsInRange(rounds))
        return {};
    char storedRounds[4];
    // 600000 rounds are stored as the bytes 00 09 27 C0 whatever the machine's byte order.
    qToBigEndian(quint32(rounds), storedRounds);
    return QByteArray(magic, 4) + version + QByteArray(storedRounds, 4) + Crypto::randomBytes(saltSize);
}

QByteArray TLSaltedKey::keyForHeader(const QByteArray &data, const char (&magic)[5], const QString &password)
{
    if (data.size() < headerSize || !data.startsWith(QByteArray(magic, 4) + version))
        return {};
    const quint32 rounds = qFromBigEndian<quint32>(data.constData() + roundsOffset);
    // Widening to qint64 keeps a stored FF FF FF FF a large positive number, so the range check
    // rejects it.
    if (!roundsInRange(rounds)) {
        qCWarning(lcSaltedKey, "Stored data asks for %u key-derivation rounds, outside 1 to %d: refused", rounds,
                  maximumRounds);
        return {};
    }
    return Crypto::pbkdf2HmacSha256(password.toUtf8(), data.mid(roundsOffset + 4, saltSize), int(rounds), keySize);
}
