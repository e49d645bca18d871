#pragma once

#include <QByteArray>
#include <QString>

// Keys derived from a password with PBKDF2-HMAC-SHA-256, for the forms that carry their own
// derivation parameters in a header: a four-byte magic, a version byte, the round count
// (big-endian, 32 bits) and a 16-byte salt. Encrypted data (TLData) and password verifiers
// (TLSecurity) share it. A derivation takes a noticeable time (about a quarter of a second at the
// default count), so interactive callers run it off the main thread; every function may run on
// any thread.
class TLSaltedKey
{
public:
    static constexpr qsizetype headerSize = 4 + 1 + 4 + 16;
    static constexpr int defaultRounds = 600000;
    // Higher counts in stored data are refused (with a log line), so that neither damaged nor
    // hostile data can stall the reader: this many take a few seconds, even for a wrong password.
    static constexpr int maximumRounds = 10000000;

    TLSaltedKey() = delete;

    // A header with a fresh salt; null when the rounds are out of range.
    static QByteArray makeHeader(const char (&magic)[5], int rounds);
    // The 32-byte key for the password under the header data starts with; null when the data
    // does not start with a header of this magic and version, or its rounds are out of range.
    static QByteArray keyForHeader(const QByteArray &data, const char (&magic)[5], const QString &password);
};
