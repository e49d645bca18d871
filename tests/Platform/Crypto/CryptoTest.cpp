/*
 * Checks the Crypto helpers against published SHA, PBKDF2, AES-CBC and AES-GCM vectors, then
 * against damaged or badly sized input and real files. The table-driven tests come in pairs: the
 * _data slot fills the rows, and Qt Test runs its partner once per row. Refused input is expected
 * to give a null QByteArray, so several checks tell null from merely empty, which is the right
 * answer for an empty message. The NIST constants at the top are shared by the two CBC tests.
 */
#include "tests/Platform/Crypto/CryptoTest.h"

#include "Platform/Crypto/Crypto.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::Crypto;

namespace {

// NIST SP 800-38A, F.2: the first two blocks of the CBC examples.
const QByteArray nistPlaintext = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
// One AES block of 16 bytes. The AES-128 and AES-256 rows share it, as they share the plaintext.
const QByteArray nistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray nistKey256 = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// Exactly two blocks with no padding block after them, so it decrypts to the plaintext only with
// Padding::None.
const QByteArray nistCiphertext256 = QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");

} // namespace

// The digests are computed here, while the rows are built; the test itself just compares two byte
// arrays, which lets one table cover functions with different parameters.
void CryptoTest::publishedVectors_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("SHA-1 abc") << Crypto::sha1("abc")
                               << QByteArray::fromHex("a9993e364706816aba3e25717850c26c9cd0d89d");
    QTest::newRow("SHA-256 abc") << Crypto::sha256("abc")
                                 << QByteArray::fromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("SHA-256 empty")
        << Crypto::sha256(QByteArray())
        << QByteArray::fromHex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // RFC 7914, section 11.
    QTest::newRow("PBKDF2 one round")
        << Crypto::pbkdf2HmacSha256("passwd", "salt", 1, 64)
        << QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    QTest::newRow("PBKDF2 80000 rounds")
        << Crypto::pbkdf2HmacSha256("Password", "NaCl", 80000, 64)
        << QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                               "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    // Zero rounds is refused. Both sides are empty in hex, so it is the isNull() comparison that
    // holds the result to null here.
    QTest::newRow("PBKDF2 no rounds") << Crypto::pbkdf2HmacSha256("passwd", "salt", 0, 32) << QByteArray();
    // McGrew and Viega, GCM test cases 13 and 14: zero key and nonce.
    QTest::newRow("GCM empty") << Crypto::aesGcmSeal(QByteArray(32, 0), QByteArray(12, 0), QByteArray(), QByteArray())
                               << QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b");
    // The sealed form is ciphertext followed by tag: 16 bytes of each, 32 in all. The empty
    // message above leaves just the 16-byte tag.
    QTest::newRow("GCM one block")
        << Crypto::aesGcmSeal(QByteArray(32, 0), QByteArray(12, 0), QByteArray(16, 0), QByteArray())
        << QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
}

void CryptoTest::publishedVectors()
{
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, expected);
    // Compared as hex so that a mismatch prints readable digits.
    QCOMPARE(result.toHex(), expected.toHex());
    QCOMPARE(result.isNull(), expected.isNull());
}

void CryptoTest::cbcDecryptsPublishedVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("ciphertext");
    QTest::newRow("AES-256") << nistKey256 << nistCiphertext256;
    QTest::newRow("AES-128") << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
                             << QByteArray::fromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
}

// Without unpadding, 32 bytes of ciphertext must give back 32 bytes of plaintext, and the second
// block proves the chaining, since it is combined with the first ciphertext block and not with the
// vector.
void CryptoTest::cbcDecryptsPublishedVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, ciphertext);
    QCOMPARE(Crypto::aesCbcDecrypt(key, nistIv, ciphertext, Crypto::Padding::None).toHex(), nistPlaintext.toHex());
}

// Each row spoils one thing and leaves the rest valid, so a null result can be put down to that
// one cause.
void CryptoTest::cbcRefusesBadInput_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("ciphertext");
    QTest::addColumn<int>("padding");
    const int none = int(Crypto::Padding::None);
    const int pkcs7 = int(Crypto::Padding::Pkcs7);
    // A 24-byte key is a legal AES size, yet this function is expected to refuse it.
    QTest::newRow("24-byte key") << nistKey256.left(24) << nistIv << nistCiphertext256 << none;
    QTest::newRow("short vector") << nistKey256 << nistIv.left(8) << nistCiphertext256 << none;
    QTest::newRow("part of a block") << nistKey256 << nistIv << nistCiphertext256.left(31) << none;
    // The NIST plaintext does not end in valid padding.
    QTest::newRow("bad padding") << nistKey256 << nistIv << nistCiphertext256 << pkcs7;
    // PKCS #7 adds at least one byte, so padded ciphertext is at least one block long and empty
    // input cannot be valid.
    QTest::newRow("nothing to unpad") << nistKey256 << nistIv << QByteArray() << pkcs7;
}

void CryptoTest::cbcRefusesBadInput()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, ciphertext);
    QFETCH(int, padding);
    // The enum travels through the table as an int and is cast back here.
    QVERIFY(Crypto::aesCbcDecrypt(key, iv, ciphertext, Crypto::Padding(padding)).isNull());
}

// Seals and reopens a message, then changes one input at a time. Key and nonce are random, so the
// test relies on the relation between seal and open, not on fixed output.
void CryptoTest::gcmRoundTripsAndRefusesTampering()
{
    const QByteArray key = Crypto::randomBytes(32);
    const QByteArray nonce = Crypto::randomBytes(12);
    const QByteArray aad("header");
    // 33 bytes: two full blocks and one byte over, which exercises a partial last block.
    const QByteArray plaintext("thirty-three bytes of plain text!");
    const QByteArray sealed = Crypto::aesGcmSeal(key, nonce, plaintext, aad);
    QCOMPARE(sealed.size(), plaintext.size() + Crypto::gcmTagSize);
    QCOMPARE(Crypto::aesGcmOpen(key, nonce, sealed, aad), plaintext);

    const QByteArray emptySealed = Crypto::aesGcmSeal(key, nonce, QByteArray(), aad);
    const QByteArray emptyOpened = Crypto::aesGcmOpen(key, nonce, emptySealed, aad);
    // An empty message that authenticates must open as empty but not null; otherwise a caller
    // could not tell it from a refused one.
    QVERIFY(!emptyOpened.isNull());
    QVERIFY(emptyOpened.isEmpty());

    // Flips the lowest bit of one byte per pass, on a fresh copy. The loop runs over the whole
    // sealed array, so the ciphertext and the tag are both covered; the failure message gives the
    // index.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray tampered = sealed;
        tampered[i] = char(tampered[i] ^ 0x01);
        QVERIFY2(Crypto::aesGcmOpen(key, nonce, tampered, aad).isNull(), qPrintable(QString::number(i)));
    }
    // The additional data is authenticated too: a change of one letter's case is enough to refuse.
    QVERIFY(Crypto::aesGcmOpen(key, nonce, sealed, "Header").isNull());
    QVERIFY(Crypto::aesGcmOpen(key, Crypto::randomBytes(12), sealed, aad).isNull());
    QVERIFY(Crypto::aesGcmOpen(Crypto::randomBytes(32), nonce, sealed, aad).isNull());
    // One byte shorter than a tag, so there is no complete tag to check.
    QVERIFY(Crypto::aesGcmOpen(key, nonce, sealed.left(Crypto::gcmTagSize - 1), aad).isNull());
    QVERIFY(Crypto::aesGcmSeal(key.left(16), nonce, plaintext, aad).isNull());
}

void CryptoTest::randomBytesAreFreshEachTime()
{
    const QByteArray first = Crypto::randomBytes(32);
    QCOMPARE(first.size(), 32);
    QVERIFY(first != Crypto::randomBytes(32));
    QVERIFY(Crypto::randomBytes(0).isEmpty());
}

void CryptoTest::fileDigestStreamsAndStops()
{
    QTemporaryDir dir;
    // Larger than one read block, so the digest spans several.
    QByteArray data(3 * (1 << 20) + 17, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide a power-of-two block size, so a
    // skipped or repeated block would change the digest.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 % 251);
    const QString path = dir.filePath(QStringLiteral("big.mov"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    // Closing flushes the buffered bytes; the digest must read the complete file.
    file.close();
    const QString empty = dir.filePath(QStringLiteral("empty"));
    // The temporary QFile creates the file and closes it again at the end of the statement,
    // leaving it empty.
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));

    QCOMPARE(Crypto::sha256OfFile(path), Crypto::sha256(data));
    QCOMPARE(Crypto::sha256OfFile(empty), Crypto::sha256(QByteArray("")));
    QVERIFY(Crypto::sha256OfFile(dir.filePath(QStringLiteral("missing"))).isNull());
    // A directory is no readable file and must give null, like the missing path above.
    QVERIFY(Crypto::sha256OfFile(dir.path()).isNull());
    int asked = 0;
    // The callback lets the first question pass and asks to stop at the second. A count of exactly
    // 2 shows that reading had begun and that nothing was asked after the stop.
    QVERIFY(Crypto::sha256OfFile(path, [&] { return ++asked == 2; }).isNull());
    QCOMPARE(asked, 2);
}
