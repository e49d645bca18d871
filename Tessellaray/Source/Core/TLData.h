#pragma once

#include "Tessellaray/Source/Core/TLSaltedKey.h"

#include <QByteArray>
#include <QString>

// Byte transformations shared by everything that stores data: compression, encryption and
// digests. Every operation returns new bytes, or a null QByteArray on failure; a successful
// result may be empty but is never null. All of them may run on any thread.
//
// Encryption writes the program's own authenticated form: a four-byte magic, a version byte,
// then AES-256-GCM with a random nonce (and, for passwords, the PBKDF2-HMAC-SHA-256 salt and
// round count). Decryption reads that form and, for data without the magic, the older
// unauthenticated forms that stored files still hold: AES-256-CBC with a zero vector and
// PKCS#7 padding under the key, or under the SHA-256 digest of the password. Data that
// carries the magic is never retried as the older form, so a failed tag is always a failure.
class TLData
{
public:
    // zlib counts in 32 bits: inputs of 4 GiB or more are refused.
    static constexpr qint64 maximumInputSize = (qint64(1) << 32) - 1;
    static constexpr qsizetype maximumInflatedSize = qsizetype(1) << 30;
    static constexpr qsizetype keySize = 32;
    static constexpr int passwordRounds = TLSaltedKey::defaultRounds;

    // The gzip stream (RFC 1952) of the bytes, as zlib writes it at its default level.
    // Empty input comes back empty, without a header.
    static QByteArray dataCompressedWithGZIP(const QByteArray &data);

    // The inflated bytes of a complete gzip or zlib stream; null for anything else (damaged,
    // truncated or uncompressed data, or output beyond the limit). Empty input comes back empty.
    static QByteArray dataDecompressedWithGZIP(const QByteArray &data,
                                               qsizetype limit = maximumInflatedSize);

    // Encrypted with the first 32 bytes of the key; null for a shorter key.
    static QByteArray dataEncryptedWithKey(const QByteArray &data, const QByteArray &key);
    static QByteArray dataDecryptedWithKey(const QByteArray &data, const QByteArray &key);

    // Encrypted with a key derived from the password through a fresh salt; null for an empty
    // password. Tests may pass fewer rounds; the program keeps the default.
    static QByteArray dataEncryptedWithPassword(const QByteArray &data, const QString &password,
                                                int rounds = passwordRounds);
    static QByteArray dataDecryptedWithPassword(const QByteArray &data, const QString &password);

    // The older password format of protected browser files (read only): a 16-byte vector,
    // then AES-128-CBC without padding under the first 16 bytes of the SHA-1 digest of the
    // password, the payload length in the last four bytes of the plaintext. It carries no
    // integrity check: a wrong password gives bytes, which callers must verify.
    static QByteArray dataDecryptedWithLegacyPassword(const QByteArray &data, const QString &password);

    static QByteArray sha256Digest(const QByteArray &data);
};
