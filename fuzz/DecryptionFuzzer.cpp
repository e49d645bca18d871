// Encrypted and compressed data as stores, files and extended attributes hold it: the
// program's own forms, the older forms and password verifiers.

#include "fuzz/FuzzSupport.h"

#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLSaltedKey.h"
#include "Tessellaray/Source/Core/TLSecurity.h"

#include <QtEndian>

namespace tl::fuzz {

namespace {

const QByteArray key(32, '\x5a');
const QString password = QStringLiteral("fuzz");
constexpr int seedRounds = 2;

// Inputs that name many key-derivation rounds would make every run take seconds; the limit on
// rounds has its own test, so here they are passed over.
bool fewRounds(const QByteArray &input)
{
    return input.size() < TLSaltedKey::headerSize || qFromBigEndian<quint32>(input.constData() + 5) <= 16;
}

} // namespace

QList<QByteArray> seeds()
{
    const QByteArray plain("a document key of thirty-two by.");
    return {TLData::dataEncryptedWithKey(plain, key),
            TLData::dataEncryptedWithPassword(plain, password, seedRounds),
            TLSecurity::hashForPassword(password, seedRounds),
            TLData::sha256Digest(TLSecurity::derivedKeyForPassword(password)),
            TLData::dataCompressedWithGZIP(plain + plain),
            QByteArray(48, '\x11')};
}

void run(const QByteArray &input)
{
    TLData::dataDecryptedWithKey(input, key);
    TLData::dataDecryptedWithLegacyPassword(input, password);
    const QByteArray inflated = TLData::dataDecompressedWithGZIP(input, 1 << 24);
    check(inflated.size() <= (1 << 24), "decompression went past its limit");
    if (fewRounds(input)) {
        TLData::dataDecryptedWithPassword(input, password);
        TLSecurity::verifyPassword(password, input);
    }
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
