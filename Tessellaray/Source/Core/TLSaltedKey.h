#pragma once

#include <QByteArray>
#include <QString>

// Keys derived from a password with PBKDF2-HMAC-SHA-256, for the forms that carry their own
// derivation parameters in a header: a four-byte magic, a version byte, the round count
// (big-endian, 32 bits) and a 16-byte salt. Encrypted data (TLData) and password verifiers
// (TLSecurity) share it.
class TLSaltedKey
{
public:
    static constexpr qsizetype headerSize = 4 + 1 + 4 + 16;
    static constexpr int defaultRounds = 600000;
    // Higher counts in stored data are refused, so a damaged header cannot stall the reader.
    static constexpr int maximumRounds = 50000000;

    TLSaltedKey() = delete;

    // A header with a fresh salt; null when the rounds are out of range.
    static QByteArray makeHeader(const char (&magic)[5], int rounds);
    // The 32-byte key for the password under the header data starts with; null when the data
    // does not start with a header of this magic and version, or its rounds are out of range.
    static QByteArray keyForHeader(const QByteArray &data, const char (&magic)[5], const QString &password);
};
