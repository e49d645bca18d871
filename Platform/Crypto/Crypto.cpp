/*
 * Offers hashes, key derivation, AES and random bytes on QByteArray, using OpenSSL and the
 * kernel's random source. The AES functions share one path: check the sizes, set up a context,
 * then run the data through cipherAll. For GCM, additional data goes in before the text, and the
 * sealed form is the ciphertext followed by its tag. Hashing, key derivation and AES report
 * failure as a null array, while an empty plaintext opens as an empty array that is not null, so
 * callers must test isNull() and not isEmpty().
 */
#include "Platform/Crypto/Crypto.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// EVP counts lengths in int; larger inputs go through in pieces of this size.
constexpr qsizetype chunkSize = qsizetype(1) << 30;

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

QByteArray digest(const EVP_MD *type, const QByteArray &data)
{
    QByteArray result(EVP_MD_get_size(type), Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), bytes(result), &length, type, nullptr) != 1)
        return {};
    result.truncate(qsizetype(length));
    return result;
}

// Runs the whole input through the context and finishes it; null on failure. An empty
// result is "" rather than null, so success stays distinguishable.
QByteArray cipherAll(EVP_CIPHER_CTX *context, const QByteArray &input)
{
    // An update may also release bytes held back from the one before, so the output gets a block
    // more than the input and is cut to the real length at the end.
    QByteArray output(input.size() + Crypto::blockSize, Qt::Uninitialized);
    qsizetype produced = 0;
    // The context carries its state from piece to piece: 2.5 GiB goes through as 1, 1 and 0.5 GiB.
    // Empty input goes straight to the final step.
    for (qsizetype offset = 0; offset < input.size(); offset += chunkSize) {
        const int length = int(qMin(chunkSize, input.size() - offset));
        int written = 0;
        if (EVP_CipherUpdate(context, bytes(output) + produced, &written, bytes(input) + offset, length) != 1)
            return {};
        produced += written;
    }
    int last = 0;
    // Wrong padding or a GCM tag that does not match shows up only here, so the output produced so
    // far is thrown away.
    if (EVP_CipherFinal_ex(context, bytes(output) + produced, &last) != 1)
        return {};
    output.truncate(produced + last);
    return output.isEmpty() ? QByteArray("") : output;
}

bool addAdditionalData(EVP_CIPHER_CTX *context, const QByteArray &additionalData)
{
    // Additional data goes through in a single call, so its length has to fit an int.
    if (additionalData.size() > std::numeric_limits<int>::max())
        return false;
    int written = 0;
    // Without an output buffer, OpenSSL authenticates the bytes but does not encrypt them. This
    // must happen after the key and nonce are set and before any text.
    return additionalData.isEmpty() || EVP_CipherUpdate(context, nullptr, &written, bytes(additionalData),
                                                        int(additionalData.size())) == 1;
}

// Found once: looking the cipher up for every value costs more than sealing a small one, and
// every thread would wait on the provider's lock for it (a catalog opens a value per item).
const EVP_CIPHER *aes256Gcm()
{
    // C++ initialises a local static once even if several threads arrive together. The cipher is
    // kept until the process ends.
    static EVP_CIPHER *const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
}

Context gcmContext(const QByteArray &key, const QByteArray &nonce, bool encrypt)
{
    // OpenSSL gets bare pointers and cannot see how long the arrays are, so the sizes are checked
    // here.
    if (key.size() != 32 || nonce.size() != Crypto::gcmNonceSize)
        return {};
    Context context(EVP_CIPHER_CTX_new());
    // The order matters: the cipher comes first, then the nonce length, and only then the key and
    // nonce, which are read by that length. The -1 keeps the direction set by the first call.
    if (!context ||
        EVP_CipherInit_ex(context.get(), aes256Gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce), -1) != 1)
        return {};
    return context;
}

} // namespace

QByteArray Crypto::sha1(const QByteArray &data)
{
    return digest(EVP_sha1(), data);
}

QByteArray Crypto::sha256(const QByteArray &data)
{
    return digest(EVP_sha256(), data);
}

QByteArray Crypto::sha256OfFile(const QString &path, const std::function<bool()> &cancelled)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer; only regular files are read.
    struct Descriptor
    {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    const int fd = file.fd;
    if (fd < 0)
        return {};
    struct stat facts;
    // Asks the open descriptor and not the path, so the file checked is the file read.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode))
        return {};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    constexpr size_t fileBlockSize = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[fileBlockSize]);
    for (;;) {
        // Asked before each read, so a cancel waits for one block of 1 MiB at most. The caller
        // gets null, as for a read error.
        if (cancelled && cancelled())
            return {};
        const ssize_t count = ::read(fd, buffer.get(), fileBlockSize);
        if (count == 0)
            break;
        if (count < 0) {
            // A signal came before any data did; the read is tried again, after another look at
            // cancelled.
            if (errno == EINTR)
                continue;
            return {};
        }
        if (EVP_DigestUpdate(context.get(), buffer.get(), size_t(count)) != 1)
            return {};
    }
    QByteArray result(EVP_MD_get_size(EVP_sha256()), Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(result.data()), &length) != 1)
        return {};
    result.truncate(qsizetype(length));
    return result;
}

QByteArray Crypto::pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int rounds,
                                    int length)
{
    constexpr qsizetype intMax = std::numeric_limits<int>::max();
    // OpenSSL takes both lengths as int; a longer input is refused, since a cast would change its
    // length.
    if (rounds < 1 || length < 1 || password.size() > intMax || salt.size() > intMax)
        return {};
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), bytes(salt), int(salt.size()), rounds,
                          EVP_sha256(), length, bytes(key)) != 1)
        return {};
    return key;
}

QByteArray Crypto::aesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                                 Padding padding)
{
    // The key's length picks the cipher; 24 bytes, though a valid AES key size, gives null here.
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 32 ? EVP_aes_256_cbc()
                                                  : nullptr;
    // CBC works on whole blocks. Empty data passes this check: with padding on, the final step
    // then fails for lack of a padding block, and with it off the result is empty but not null.
    if (!cipher || iv.size() != blockSize || data.size() % blockSize != 0)
        return {};
    Context context(EVP_CIPHER_CTX_new());
    if (!context || EVP_DecryptInit_ex(context.get(), cipher, nullptr, bytes(key), bytes(iv)) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), padding == Padding::Pkcs7 ? 1 : 0) != 1)
        return {};
    return cipherAll(context.get(), data);
}

// The caller chooses the nonce and must not use one twice with the same key, as GCM's protection
// depends on that.
QByteArray Crypto::aesGcmSeal(const QByteArray &key, const QByteArray &nonce, const QByteArray &plaintext,
                              const QByteArray &additionalData)
{
    Context context = gcmContext(key, nonce, true);
    if (!context || !addAdditionalData(context.get(), additionalData))
        return {};
    QByteArray sealed = cipherAll(context.get(), plaintext);
    QByteArray tag(gcmTagSize, Qt::Uninitialized);
    // The tag exists only after cipherAll has finished the context. An empty plaintext seals to
    // the tag alone.
    if (sealed.isNull() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(gcmTagSize), bytes(tag)) != 1)
        return {};
    return sealed + tag;
}

QByteArray Crypto::aesGcmOpen(const QByteArray &key, const QByteArray &nonce, const QByteArray &sealed,
                              const QByteArray &additionalData)
{
    if (sealed.size() < gcmTagSize)
        return {};
    Context context = gcmContext(key, nonce, false);
    if (!context || !addAdditionalData(context.get(), additionalData))
        return {};
    // Borrows the bytes of sealed without a copy, which holds because sealed outlives this call.
    const QByteArray ciphertext = QByteArray::fromRawData(sealed.constData(), sealed.size() - gcmTagSize);
    QByteArray tag = sealed.right(gcmTagSize);
    // The expected tag must be in place before the final step inside cipherAll compares it; on a
    // mismatch the caller gets null and no plaintext.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(gcmTagSize), bytes(tag)) != 1)
        return {};
    return cipherAll(context.get(), ciphertext);
}

QByteArray Crypto::randomBytes(qsizetype count)
{
    // A negative count is treated as 0.
    QByteArray result(qMax<qsizetype>(count, 0), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < result.size()) {
        // The kernel may deliver fewer bytes than asked for, so the loop goes on from where the
        // last call stopped.
        const ssize_t got = getrandom(result.data() + filled, size_t(result.size() - filled), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without the system's random source no key or nonce can be made safely.
            std::abort();
        }
        filled += got;
    }
    return result;
}

bool Crypto::constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Comparing the sizes first keeps the read inside both arrays. CRYPTO_memcmp then takes the
    // same time wherever the bytes differ; a difference in length does show in the time.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace platform
