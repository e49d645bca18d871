#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The cryptographic primitives the program's stored forms are made of, on OpenSSL's EVP
// interface. Every function returns new bytes, or a null QByteArray when the inputs are
// unusable (wrong key or vector length) or the operation fails; a successful result may be
// empty but is never null. Nothing is kept between calls: every function may run on any
// thread.
class Crypto
{
public:
    static constexpr qsizetype blockSize = 16;
    static constexpr qsizetype gcmNonceSize = 12;
    static constexpr qsizetype gcmTagSize = 16;

    static QByteArray sha1(const QByteArray &data);
    static QByteArray sha256(const QByteArray &data);
    // The SHA-256 digest of a file's contents, read in blocks, so a file of any size takes
    // little memory. Null when the file cannot be opened or read (a folder, a device, a pipe)
    // or when cancelled answers true, which it is asked between blocks.
    static QByteArray sha256OfFile(const QString &path, const std::function<bool()> &cancelled = {});

    // PBKDF2 with HMAC-SHA-256; null for rounds < 1 or a length < 1.
    static QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int rounds,
                                       int length);

    // AES in CBC mode, decryption only: the program reads these forms but no longer writes
    // them. The key length picks AES-128 (16 bytes) or AES-256 (32 bytes); the vector is 16
    // bytes. Without padding the input must be a whole number of blocks.
    enum class Padding { None, Pkcs7 };
    static QByteArray aesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                                    Padding padding);

    // AES-256-GCM. seal gives the ciphertext followed by the 16-byte tag; open takes that and
    // gives the plaintext, or null when the tag does not match the key, nonce, data and
    // additional data. The nonce is 12 bytes and must never repeat under one key.
    static QByteArray aesGcmSeal(const QByteArray &key, const QByteArray &nonce, const QByteArray &plaintext,
                                 const QByteArray &additionalData);
    static QByteArray aesGcmOpen(const QByteArray &key, const QByteArray &nonce, const QByteArray &sealed,
                                 const QByteArray &additionalData);

    // Bytes from the system's random source (getrandom). Aborts rather than give weak bytes.
    static QByteArray randomBytes(qsizetype count);

    // Compares in a time that does not depend on where the bytes first differ.
    static bool constantTimeEquals(const QByteArray &a, const QByteArray &b);
};

} // namespace platform
