/*
 * Exercises the gzip and encryption functions of TLData with round trips, fixed vectors and
 * deliberately broken input. The _data slots build tables of inputs, and Qt Test runs the slot of
 * the same base name once per row. Failure is expected as a null QByteArray, which is not the same
 * as an empty but successful result. Stored vectors pin the formats, since a round trip would
 * still pass if writer and reader changed together. Tests that edit sealed data rely on a fixed
 * layout: a four-byte magic, a version byte, then in the password form a big-endian round count
 * and the salt.
 */
#include "tests/Tessellaray/Core/TLDataTest.h"

#include "Platform/Crypto/Crypto.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "tests/Tessellaray/Core/EncryptionVectors.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

// The fixed seed gives the same bytes on every run, so a failing row can be reproduced.
// bounded(256) excludes its upper end and yields 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

using tl::test::encryptionVectors;
using tl::test::vectorBytes;
using tl::test::vectorPassword;

// Few rounds keep the tests quick; the stored form carries the count, so readers are the same.
constexpr int testRounds = 1000;

// The key has 40 bytes, as readsOlderFormsFromVectors() checks. Some tests decrypt with its first
// 32 bytes instead, to show that the other 8 make no difference.
QByteArray vectorKey()
{
    return vectorBytes(encryptionVectors().value("key"));
}

} // namespace

void TLDataTest::gzipRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("text") << QByteArray("Tessellaray keeps its print settings compressed.");
    // Incompressible and larger than one output step, so the buffers have to grow.
    QTest::newRow("random 100 KiB") << randomBytes(100 * 1024, 7);
    // Shrinks to a tiny stream, so decompression has to produce far more bytes than it reads.
    QTest::newRow("repetitive 1 MiB") << QByteArray(1024 * 1024, 'a');
}

void TLDataTest::gzipRoundTrip()
{
    QFETCH(QByteArray, data);
    const QByteArray compressed = TLData::dataCompressedWithGZIP(data);
    // The size check comes first because the next two lines index bytes 0 and 1, the gzip magic
    // number.
    QVERIFY(compressed.size() > 2);
    QCOMPARE(quint8(compressed[0]), quint8(0x1f));
    QCOMPARE(quint8(compressed[1]), quint8(0x8b));
    QCOMPARE(TLData::dataDecompressedWithGZIP(compressed), data);
}

void TLDataTest::decompressesZlibStreams()
{
    const QByteArray text("a zlib stream, not gzip");
    // compressBound() gives the worst-case size. compress() then overwrites size with the length
    // really written, and truncate() drops the unused tail.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray zlibStream(qsizetype(size), Qt::Uninitialized);
    QCOMPARE(compress(reinterpret_cast<Bytef *>(zlibStream.data()), &size,
                      reinterpret_cast<const Bytef *>(text.constData()), uLong(text.size())),
             Z_OK);
    zlibStream.truncate(qsizetype(size));
    QCOMPARE(TLData::dataDecompressedWithGZIP(zlibStream), text);

    // QCOMPARE treats null and empty byte arrays as equal, so these two lines require empty output
    // but do not say which kind.
    QCOMPARE(TLData::dataCompressedWithGZIP(QByteArray()), QByteArray());
    QCOMPARE(TLData::dataDecompressedWithGZIP(QByteArray()), QByteArray());
}

void TLDataTest::refusesWhatIsNotACompleteStream_data()
{
    const QByteArray whole = TLData::dataCompressedWithGZIP(randomBytes(5000, 3));
    QByteArray damaged = whole;
    // XOR with a nonzero value is sure to change the byte. Random input hardly compresses, so the
    // middle of the stream lies in the compressed data and not in the header or trailer.
    damaged[whole.size() / 2] = char(damaged[whole.size() / 2] ^ 0x55);
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain text") << QByteArray("not compressed at all");
    // The gzip trailer is 8 bytes of checksum and length. Cutting 5 leaves the compressed data
    // whole, so only the incomplete trailer gives the cut away.
    QTest::newRow("last bytes cut off") << whole.left(whole.size() - 5);
    QTest::newRow("header only") << whole.left(10);
    QTest::newRow("damaged in the middle") << damaged;
    QTest::newRow("one byte") << QByteArray("\x1f", 1);
}

void TLDataTest::refusesWhatIsNotACompleteStream()
{
    QFETCH(QByteArray, data);
    QVERIFY(TLData::dataDecompressedWithGZIP(data).isNull());
}

void TLDataTest::gzipMatchesZlibVector()
{
    const QJsonObject gzip = encryptionVectors().value("gzip").toObject();
    const QByteArray plain = vectorBytes(gzip.value("plain"));
    const QByteArray stream = vectorBytes(gzip.value("stream"));
    // An absent vector would leave both arrays empty, and the comparisons below would pass without
    // testing anything.
    QVERIFY(!plain.isEmpty());
    // Stricter than a round trip: other compression settings or header fields could decompress
    // correctly and still fail here. Hex keeps binary data readable in a failure message.
    QCOMPARE(TLData::dataCompressedWithGZIP(plain).toHex(), stream.toHex());
    QCOMPARE(TLData::dataDecompressedWithGZIP(stream), plain);
}

void TLDataTest::decompressionStopsAtTheLimit()
{
    const QByteArray inflated(1024 * 1024, '\0');
    const QByteArray bomb = TLData::dataCompressedWithGZIP(inflated);
    QVERIFY(bomb.size() < 2048);
    // The limit is inclusive: 1048576 bytes of output pass with a limit of 1048576 and are refused
    // with 1048575.
    QCOMPARE(TLData::dataDecompressedWithGZIP(bomb, inflated.size()), inflated);
    // Must come before the call that warns. It is a check as well, since Qt Test fails a test
    // whose expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("output larger than"));
    QVERIFY(TLData::dataDecompressedWithGZIP(bomb, inflated.size() - 1).isNull());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("output larger than"));
    QVERIFY(TLData::dataDecompressedWithGZIP(bomb, 64 * 1024).isNull());
}

void TLDataTest::refusesInputsOf4GiB()
{
    // Never read: the size alone must refuse it.
    static const char byte = 0;
    // fromRawData() wraps the single byte without copying and merely claims the large size, so no
    // such amount of memory is allocated. Converting before adding 1 forms the sum in qsizetype.
    const QByteArray huge = QByteArray::fromRawData(&byte, qsizetype(TLData::maximumInputSize) + 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("4 GiB"));
    QVERIFY(TLData::dataCompressedWithGZIP(huge).isNull());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("4 GiB"));
    QVERIFY(TLData::dataDecompressedWithGZIP(huge).isNull());
}

void TLDataTest::readsOlderFormsFromVectors()
{
    const QJsonObject vectors = encryptionVectors();
    const QByteArray key = vectorKey();
    QCOMPARE(key.size(), 40);
    for (const QString &form : {QStringLiteral("keyForm"), QStringLiteral("passwordForm")}) {
        const QJsonArray cases = vectors.value(form).toArray();
        // Keeps a missing list of vectors from passing as a loop that never runs.
        QCOMPARE(cases.size(), 4);
        for (const QJsonValue &item : cases) {
            const QByteArray cipher = vectorBytes(item.toObject().value("cipher"));
            const QByteArray plain = vectorBytes(item.toObject().value("plain"));
            // PKCS#7 padding adds 1 to 16 bytes: 15 bytes of plaintext give 16 * (0 + 1) = 16, and
            // 16 bytes give 16 * (1 + 1) = 32.
            QCOMPARE(cipher.size(), 16 * (plain.size() / 16 + 1));
            const QByteArray decrypted = form == QLatin1String("keyForm")
                ? TLData::dataDecryptedWithKey(cipher, key)
                : TLData::dataDecryptedWithPassword(cipher, vectorPassword());
            // Checked apart from the comparison below, which would accept a null failure where the
            // plaintext is empty.
            QVERIFY2(!decrypted.isNull(), qPrintable(form));
            QCOMPARE(decrypted, plain);
            // Only the first 32 bytes of the key count, so the full key and its prefix must open
            // the same data.
            if (form == QLatin1String("keyForm"))
                QCOMPARE(TLData::dataDecryptedWithKey(cipher, key.left(32)), plain);
        }
    }
}

void TLDataTest::readsOwnFormsMadeOutside()
{
    const QJsonObject vectors = encryptionVectors();
    const QByteArray secret = vectorBytes(vectors.value("secret"));
    // These ciphertexts are fixed, so a change made to encryption and decryption alike, which the
    // round trips would not notice, shows up here.
    QCOMPARE(TLData::dataDecryptedWithKey(vectorBytes(vectors.value("newKeyForm")), vectorKey()), secret);
    QCOMPARE(TLData::dataDecryptedWithPassword(vectorBytes(vectors.value("newPasswordForm")), vectorPassword()),
             secret);
}

void TLDataTest::encryptionRoundTrips_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("withPassword");
    for (const bool withPassword : {false, true}) {
        const char *kind = withPassword ? "password" : "key";
        // The sizes cover no data, one byte less than a 16-byte AES block, exactly one block, and
        // many blocks. With two kinds of secret that makes 8 rows.
        QTest::addRow("%s, empty", kind) << QByteArray("") << withPassword;
        QTest::addRow("%s, 15 bytes", kind) << QByteArray(15, 'a') << withPassword;
        QTest::addRow("%s, 16 bytes", kind) << QByteArray(16, 'b') << withPassword;
        QTest::addRow("%s, 100 KiB", kind) << randomBytes(100 * 1024, 11) << withPassword;
    }
}

void TLDataTest::encryptionRoundTrips()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, withPassword);
    const QString password = QStringLiteral("pässwörd");
    const QByteArray key = vectorKey();
    auto encrypt = [&] {
        return withPassword ? TLData::dataEncryptedWithPassword(data, password, testRounds)
                            : TLData::dataEncryptedWithKey(data, key);
    };
    // Sealing uses the 40-byte key and opening its first 32 bytes, so the key rows also prove that
    // the rest is ignored.
    auto decrypt = [&](const QByteArray &sealed) {
        return withPassword ? TLData::dataDecryptedWithPassword(sealed, password)
                            : TLData::dataDecryptedWithKey(sealed, key.left(32));
    };
    const QByteArray sealed = encrypt();
    QVERIFY(sealed.startsWith(withPassword ? QByteArray("TLEP\x01") : QByteArray("TLEK\x01")));
    // Every byte array contains the empty one, so the empty rows need the size exemption. The
    // other rows have at least 15 bytes and are really searched for.
    QVERIFY(!sealed.contains(data) || data.size() < 4);
    // A fresh nonce (and salt) every time.
    QVERIFY(encrypt() != sealed);
    const QByteArray opened = decrypt(sealed);
    QVERIFY(!opened.isNull());
    QCOMPARE(opened, data);
}

// The samples are sealed once, and each row pairs one of them, damaged or intact, with a key or a
// password. The test picks the key function when the password is null, so the key rows must pass
// QString() in that column.
void TLDataTest::refusesDamagedOrWrongCiphertext_data()
{
    const QByteArray key = vectorKey();
    const QString password = QStringLiteral("right");
    const QByteArray plain("a document key of thirty-two by.");
    const QByteArray keySealed = TLData::dataEncryptedWithKey(plain, key);
    const QByteArray passwordSealed = TLData::dataEncryptedWithPassword(plain, password, testRounds);
    // The array is taken by value, so flipping a bit leaves the sample intact for the rows that
    // follow.
    auto flipped = [](QByteArray bytes, qsizetype index) {
        bytes[index] = char(bytes[index] ^ 0x20);
        return bytes;
    };
    // The edits below overwrite byte 4 of one sample and bytes 5 to 8 of the other. A failed
    // QVERIFY returns before they are touched.
    QVERIFY(keySealed.size() > 8 && passwordSealed.size() > 9);
    QByteArray newerVersion = keySealed;
    newerVersion[4] = 2;
    QByteArray hugeRounds = passwordSealed;
    // Bytes 5 to 8 hold the round count, so this sample asks for 4294967295 rounds.
    hugeRounds.replace(5, 4, QByteArray("\xff\xff\xff\xff", 4));

    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("password");
    // Taking bytes 1 to 32 gives a key of the right length, so only its content is wrong.
    QTest::newRow("key: wrong key") << keySealed << key.mid(1, 32) << QString();
    QTest::newRow("key: key of 31 bytes") << keySealed << key.left(31) << QString();
    QTest::newRow("key: version flipped") << flipped(keySealed, 4) << key << QString();
    QTest::newRow("key: newer version") << newerVersion << key << QString();
    QTest::newRow("key: nonce flipped") << flipped(keySealed, 6) << key << QString();
    QTest::newRow("key: ciphertext flipped") << flipped(keySealed, 20) << key << QString();
    QTest::newRow("key: tag flipped") << flipped(keySealed, keySealed.size() - 1) << key << QString();
    QTest::newRow("key: last byte cut") << keySealed.chopped(1) << key << QString();
    QTest::newRow("key: header only") << keySealed.left(5) << key << QString();
    QTest::newRow("key: password form") << passwordSealed << key << QString();
    // 33 bytes are two AES blocks and one byte over, which a padded CBC ciphertext can never be.
    QTest::newRow("key: older form, not whole blocks") << randomBytes(33, 5) << key << QString();
    QTest::newRow("password: wrong password") << passwordSealed << QByteArray() << QStringLiteral("wrong");
    // QString("") is empty but not null, so this row still reaches the password function.
    QTest::newRow("password: empty password") << passwordSealed << QByteArray() << QString("");
    // Byte 8 is the low byte of the count: 1000 is 0x03e8, and 0xe8 ^ 0x20 = 0xc8 turns it into
    // 968. That is below the upper limit, so this row covers another refusal than the next one.
    QTest::newRow("password: rounds changed") << flipped(passwordSealed, 8) << QByteArray() << password;
    QTest::newRow("password: rounds beyond the limit") << hugeRounds << QByteArray() << password;
    QTest::newRow("password: salt flipped") << flipped(passwordSealed, 12) << QByteArray() << password;
    QTest::newRow("password: tag flipped") << flipped(passwordSealed, passwordSealed.size() - 3) << QByteArray()
                                           << password;
    QTest::newRow("password: cut inside the salt") << passwordSealed.left(20) << QByteArray() << password;
    QTest::newRow("password: key form") << keySealed << QByteArray() << password;
}

void TLDataTest::refusesDamagedOrWrongCiphertext()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, key);
    QFETCH(QString, password);
    const QByteArray result =
        password.isNull() ? TLData::dataDecryptedWithKey(data, key) : TLData::dataDecryptedWithPassword(data, password);
    QVERIFY(result.isNull());
}

void TLDataTest::refusesRoundCountsBeyondTheLimit_data()
{
    QTest::addColumn<quint32>("rounds");
    QTest::newRow("one more than allowed") << quint32(TLSaltedKey::maximumRounds + 1);
    QTest::newRow("50 million, 13 s a try") << quint32(50000000);
    QTest::newRow("the largest count") << quint32(0xffffffff);
}

// Stored data names its own round count: beyond the limit it is refused before any derivation,
// whatever the password.
void TLDataTest::refusesRoundCountsBeyondTheLimit()
{
    QFETCH(quint32, rounds);
    const QString password = QStringLiteral("right");
    QByteArray count(4, Qt::Uninitialized);
    qToBigEndian(rounds, count.data());
    // The count is overwritten after sealing with few rounds, so building the sample stays quick
    // however large the count is. The password verifier keeps its count at the same offset.
    const QByteArray sealed = TLData::dataEncryptedWithPassword("key", password, testRounds).replace(5, 4, count);
    const QByteArray verifier = TLSecurity::hashForPassword(password, testRounds).replace(5, 4, count);

    // The warning is what proves the reason. A changed count alone would spoil the derived key and
    // give a null result too, so the pattern asks for this very count in decimal.
    const QRegularExpression refusal(QStringLiteral("asks for %1 key-derivation rounds.*refused").arg(rounds));
    QTest::ignoreMessage(QtWarningMsg, refusal);
    QVERIFY(TLData::dataDecryptedWithPassword(sealed, password).isNull());
    QTest::ignoreMessage(QtWarningMsg, refusal);
    QVERIFY(!TLSecurity::verifyPassword(password, verifier));

    // Writing headers obeys an inclusive limit as well: maximumRounds gives a full header, one
    // more gives null.
    QVERIFY(TLSaltedKey::makeHeader("TLEP", TLSaltedKey::maximumRounds).size() == TLSaltedKey::headerSize);
    QVERIFY(TLSaltedKey::makeHeader("TLEP", TLSaltedKey::maximumRounds + 1).isNull());
}

// The reader must choose the form by the leading magic and version alone. If a failed tag led to a
// second attempt in the older form, this vector would come back as plaintext that no tag has
// confirmed.
void TLDataTest::neverFallsBackToTheOlderForm()
{
    const QByteArray olderForm = vectorBytes(encryptionVectors().value("olderFormWithMagic"));
    QVERIFY(olderForm.startsWith("TLEK\x01"));
    // It is a valid ciphertext of the older form...
    QVERIFY(!platform::Crypto::aesCbcDecrypt(vectorKey().left(32), QByteArray(16, '\0'), olderForm,
                                             platform::Crypto::Padding::Pkcs7)
                 .isNull());
    // ...but the magic says it is the new one, and its tag does not match.
    QVERIFY(TLData::dataDecryptedWithKey(olderForm, vectorKey()).isNull());
}

void TLDataTest::legacyPasswordForm()
{
    const QString password = vectorPassword();
    const QJsonArray cases = encryptionVectors().value("legacyForm").toArray();
    QCOMPARE(cases.size(), 3);
    for (const QJsonValue &item : cases) {
        const QByteArray cipher = vectorBytes(item.toObject().value("cipher"));
        QCOMPARE(TLData::dataDecryptedWithLegacyPassword(cipher, password).toHex(),
                 vectorBytes(item.toObject().value("expected")).toHex());
    }
    // The uncut sample opens to 5 bytes, so the refusals below come from the null password or the
    // cut. 31 and 40 bytes are not whole 16-byte blocks, while 16 is a whole block and is refused
    // all the same. The sample has to be longer than 40 bytes, or left(40) would cut nothing.
    const QByteArray sample = vectorBytes(cases.first().toObject().value("cipher"));
    QCOMPARE(TLData::dataDecryptedWithLegacyPassword(sample, password).size(), 5);
    QVERIFY(TLData::dataDecryptedWithLegacyPassword(sample, QString()).isNull());
    QVERIFY(TLData::dataDecryptedWithLegacyPassword(sample.left(31), password).isNull());
    QVERIFY(TLData::dataDecryptedWithLegacyPassword(sample.left(40), password).isNull());
    QVERIFY(TLData::dataDecryptedWithLegacyPassword(sample.left(16), password).isNull());
}
