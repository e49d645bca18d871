/*
 * Compresses with zlib and encrypts with AES, giving a null array on failure. Sealed data is laid
 * out as header, nonce, then ciphertext with its tag, and both the key and the password form go
 * through seal and open; they differ in their magic and in where the key comes from. Decryption
 * looks at the magic first: data without one goes to the older CBC form, data with one must match
 * the form asked for.
 */
#include "Tessellaray/Source/Core/TLData.h"

#include "Platform/Crypto/Crypto.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <zlib.h>

using platform::Crypto;

namespace {

Q_LOGGING_CATEGORY(lcData, "tl.core.data")

constexpr qsizetype compressionStep = 16384;

// Magic and version of the forms the program writes. The header is authenticated as the
// additional data of the cipher, so a changed round count or salt fails like a changed byte
// of ciphertext.
constexpr char keyMagic[5] = "TLEK";
constexpr char passwordMagic[5] = "TLEP";
constexpr qsizetype magicSize = 4;
constexpr char formVersion = 1;
constexpr qsizetype keyHeaderSize = magicSize + 1;

// The casts of data.size() to uInt further down rely on this check; a larger size would lose its
// high bits and only part of the input would be processed.
bool fitsZlib(const QByteArray &data, const char *operation)
{
    if (qint64(data.size()) <= TLData::maximumInputSize)
        return true;
    qCWarning(lcData, "%s: inputs of 4 GiB or more are not supported", operation);
    return false;
}

// Any of the program's own forms; such data is never read as an older form.
bool hasOwnMagic(const QByteArray &data)
{
    return data.startsWith(QByteArrayView(keyMagic, magicSize))
        || data.startsWith(QByteArrayView(passwordMagic, magicSize));
}

// Header, nonce, sealed bytes; null when the key cannot seal.
QByteArray seal(const QByteArray &header, const QByteArray &key, const QByteArray &data)
{
    // GCM needs a new nonce for each message under the same key; a repeated one would reveal
    // relations between plaintexts and allow forged tags.
    const QByteArray nonce = Crypto::randomBytes(Crypto::gcmNonceSize);
    const QByteArray sealed = Crypto::aesGcmSeal(key, nonce, data, header);
    if (sealed.isNull())
        return {};
    return header + nonce + sealed;
}

// The reverse of seal for data whose first headerSize bytes are the header.
QByteArray open(const QByteArray &data, qsizetype headerSize, const QByteArray &key)
{
    // A size equal to the sum passes, since an empty plaintext seals to a tag alone. The check
    // also keeps the mid() calls below within the data.
    if (data.size() < headerSize + Crypto::gcmNonceSize + Crypto::gcmTagSize)
        return {};
    return Crypto::aesGcmOpen(key, data.mid(headerSize, Crypto::gcmNonceSize),
                              data.mid(headerSize + Crypto::gcmNonceSize), data.left(headerSize));
}

QByteArray olderFormDecrypted(const QByteArray &data, const QByteArray &key)
{
    return Crypto::aesCbcDecrypt(key, QByteArray(Crypto::blockSize, '\0'), data, Crypto::Padding::Pkcs7);
}

} // namespace

QByteArray TLData::dataCompressedWithGZIP(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    if (!fitsZlib(data, "dataCompressedWithGZIP"))
        return {};

    z_stream stream{};
    // 15 is the largest window, 32 KiB; adding 16 asks zlib for a gzip header and trailer instead
    // of its own wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};

    QByteArray output(compressionStep, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    do {
        if (qsizetype(stream.total_out) >= output.size())
            output.resize(output.size() + compressionStep);
        // The pointer is worked out anew from total_out on each pass, because resize may have
        // moved the buffer.
        stream.next_out = reinterpret_cast<Bytef *>(output.data()) + stream.total_out;
        stream.avail_out = uInt(output.size() - qsizetype(stream.total_out));
        // Z_FINISH returns Z_OK while output is still pending for lack of room, so the loop adds
        // another step and calls again until Z_STREAM_END.
        status = deflate(&stream, Z_FINISH);
    } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0));

    const qsizetype produced = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    output.truncate(produced);
    return output;
}

QByteArray TLData::dataDecompressedWithGZIP(const QByteArray &data, qsizetype limit)
{
    if (data.isEmpty())
        return data;
    if (!fitsZlib(data, "dataDecompressedWithGZIP"))
        return {};
    // The upper bound also keeps the output sizes within zlib's 32-bit avail_out; a negative limit
    // becomes 0.
    limit = qBound<qsizetype>(0, limit, maximumInflatedSize);

    // The buffer starts at one and a half times the input and grows by half the input: 1000 bytes
    // start with 1500 and grow by 500, while 10 bytes start with 74 because of the minimum step of
    // 64.
    const qsizetype step = qMax<qsizetype>(data.size() / 2, 64);
    QByteArray output(qMin(data.size() + step, limit), Qt::Uninitialized);

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    // Adding 32 makes zlib detect from the header whether the stream is gzip or zlib.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};

    int status = Z_OK;
    bool overLimit = false;
    while (status == Z_OK) {
        if (qsizetype(stream.total_out) >= output.size()) {
            if (output.size() >= limit) {
                // Only a stream that ends exactly at the limit fits: look for its end with
                // one spare byte of room, which it must not use.
                char spare = 0;
                stream.next_out = reinterpret_cast<Bytef *>(&spare);
                stream.avail_out = 1;
                status = inflate(&stream, Z_SYNC_FLUSH);
                overLimit = stream.avail_out == 0;
                break;
            }
            output.resize(qMin(output.size() + step, limit));
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data()) + stream.total_out;
        stream.avail_out = uInt(output.size() - qsizetype(stream.total_out));
        // Truncated input ends the loop too: once inflate can make no more progress it returns
        // Z_BUF_ERROR, which is refused below.
        status = inflate(&stream, Z_SYNC_FLUSH);
    }

    const qsizetype produced = qsizetype(stream.total_out);
    const bool ended = inflateEnd(&stream) == Z_OK;
    // This comes before the status check because a stream can reach its end while using the spare
    // byte; total_out is then one more than the buffer holds.
    if (overLimit) {
        qCWarning(lcData, "dataDecompressedWithGZIP: output larger than %lld bytes refused", qlonglong(limit));
        return {};
    }
    if (status != Z_STREAM_END || !ended)
        return {};
    output.truncate(produced);
    return output;
}

QByteArray TLData::dataEncryptedWithKey(const QByteArray &data, const QByteArray &key)
{
    // Longer keys are accepted but cut: a 40-byte key and its first 32 bytes encrypt alike.
    if (key.size() < keySize)
        return {};
    return seal(QByteArray(keyMagic, magicSize) + formVersion, key.left(keySize), data);
}

QByteArray TLData::dataDecryptedWithKey(const QByteArray &data, const QByteArray &key)
{
    if (key.size() < keySize)
        return {};
    if (!hasOwnMagic(data))
        return olderFormDecrypted(data, key.left(keySize));
    // The magic and version must both match, so password-sealed data or another version gives null
    // here.
    if (!data.startsWith(QByteArray(keyMagic, magicSize) + formVersion))
        return {};
    return open(data, keyHeaderSize, key.left(keySize));
}

QByteArray TLData::dataEncryptedWithPassword(const QByteArray &data, const QString &password, int rounds)
{
    if (password.isEmpty())
        return {};
    const QByteArray header = TLSaltedKey::makeHeader(passwordMagic, rounds);
    if (header.isNull())
        return {};
    // The key is derived from the finished header, just as decryption does from the stored one, so
    // both sides arrive at the same key.
    return seal(header, TLSaltedKey::keyForHeader(header, passwordMagic, password), data);
}

QByteArray TLData::dataDecryptedWithPassword(const QByteArray &data, const QString &password)
{
    if (password.isEmpty())
        return {};
    if (!hasOwnMagic(data))
        return olderFormDecrypted(data, sha256Digest(password.toUtf8()));
    const QByteArray key = TLSaltedKey::keyForHeader(data, passwordMagic, password);
    if (key.isNull())
        return {};
    return open(data, TLSaltedKey::headerSize, key);
}

QByteArray TLData::dataDecryptedWithLegacyPassword(const QByteArray &data, const QString &password)
{
    constexpr qsizetype block = Crypto::blockSize;
    // The smallest valid input is the vector and one cipher block, 32 bytes together.
    if (password.isEmpty() || data.size() < 2 * block)
        return {};
    const QByteArray key = Crypto::sha1(password.toUtf8()).left(16);
    QByteArray plaintext = Crypto::aesCbcDecrypt(key, data.left(block), data.mid(block), Crypto::Padding::None);
    if (plaintext.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(plaintext.constData() + plaintext.size() - 4);
    // With 32 bytes of plaintext, a stored length of 20 keeps the first 20. A length of 32 or more
    // cuts nothing, so the padding and length bytes stay in the result.
    if (qint64(length) < qint64(plaintext.size()))
        plaintext.truncate(qsizetype(length));
    // A stored length of 0 is a valid empty payload; the empty literal keeps it non-null, as null
    // means failure.
    return plaintext.isEmpty() ? QByteArray("") : plaintext;
}

QByteArray TLData::sha256Digest(const QByteArray &data)
{
    return Crypto::sha256(data);
}
