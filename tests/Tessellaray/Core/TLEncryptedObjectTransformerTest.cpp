/*
 * Checks the transformer that archives a value and, given a key, encrypts the archive. The tests
 * go from a plain round trip, through the exact layers of the stored bytes, to input that must be
 * refused. sampleDictionary is the common value and fixedKey the common key, so bytes made in one
 * place can be read in another with TLData, PropertyList or KeyedArchiver alone.
 */
#include "tests/Tessellaray/Core/TLEncryptedObjectTransformerTest.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLEncryptedObjectTransformer.h"
#include "Tessellaray/Source/Core/TLSecurity.h"

#include <QDateTime>
#include <QTest>

using platform::PropertyList;

namespace {

const QByteArray fixedKey(32, '\x5a');

// Mixes kinds of value that are easily lost on the way: a character outside ASCII, bytes starting
// with zero, a bool beside a double, a date with half a second (the final 500 ms) and an IndexSet.
// The byte array needs its explicit length of 2, or it would end at the zero.
QVariantMap sampleDictionary()
{
    return {{QStringLiteral("name"), QStringLiteral("Holiday ✓")},
            {QStringLiteral("count"), qint64(3)},
            {QStringLiteral("items"), QVariantList{QByteArray("\x00\x01", 2), true, 2.5}},
            {QStringLiteral("added"), QDateTime::fromMSecsSinceEpoch(1765779600500, Qt::UTC)},
            {QStringLiteral("selection"), QVariant::fromValue(platform::IndexSet(4))}};
}

} // namespace

void TLEncryptedObjectTransformerTest::roundTripsADictionary_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("without a key") << QByteArray();
    QTest::newRow("with a key") << fixedKey;
}

void TLEncryptedObjectTransformerTest::roundTripsADictionary()
{
    QFETCH(QByteArray, key);
    TLEncryptedObjectTransformer transformer(key);
    const QVariant stored = transformer.transformedValue(sampleDictionary());
    QCOMPARE(stored.metaType(), QMetaType::fromType<QByteArray>());
    QCOMPARE(transformer.reverseTransformedValue(stored).toMap(), sampleDictionary());
    QVERIFY(!transformer.transformedValue(QVariant()).isValid());
    QVERIFY(!transformer.reverseTransformedValue(QVariant()).isValid());
}

void TLEncryptedObjectTransformerTest::storedFormIsAnEncryptedArchive()
{
    const QByteArray stored = TLEncryptedObjectTransformer(fixedKey).transformedValue(sampleDictionary()).toByteArray();
    // Peels off the encryption by hand, so the archive inside can be checked without the
    // transformer's own reverse path.
    const QByteArray archive = TLData::dataDecryptedWithKey(stored, fixedKey);
    QCOMPARE(PropertyList::read(archive).toMap().value(QStringLiteral("$archiver")).toString(),
             QStringLiteral("NSKeyedArchiver"));
    // With no key the result is the bare archive, byte for byte what the keyed transformer
    // encrypts.
    QCOMPARE(TLEncryptedObjectTransformer().transformedValue(sampleDictionary()).toByteArray(), archive);

    // Stored by another writer of the same form: read as the value, not as the archive's insides.
    const QByteArray written = platform::KeyedArchiver::archivedData(sampleDictionary());
    QCOMPARE(TLEncryptedObjectTransformer(fixedKey)
                 .reverseTransformedValue(TLData::dataEncryptedWithKey(written, fixedKey))
                 .toMap(),
             sampleDictionary());
    QCOMPARE(TLEncryptedObjectTransformer().reverseTransformedValue(written).toMap(), sampleDictionary());
}

void TLEncryptedObjectTransformerTest::damagedOrForeignBytesGiveNoValue_data()
{
    const QByteArray stored = TLEncryptedObjectTransformer(fixedKey).transformedValue(sampleDictionary()).toByteArray();
    QByteArray damaged = stored;
    // Flips a single bit in the middle, the smallest damage that has to be noticed.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x04);

    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("wrong key") << TLSecurity::randomKey() << stored;
    QTest::newRow("damaged") << fixedKey << damaged;
    QTest::newRow("encrypted, no key") << QByteArray() << stored;
    QTest::newRow("not an archive") << QByteArray() << QByteArray("just bytes");
    // A valid property list without the keyed archive's structure; it parses, yet must not be
    // passed off as the stored value.
    const QVariantMap plain{{QStringLiteral("name"), QStringLiteral("Holiday")}};
    QTest::newRow("XML, not the archive form")
        << QByteArray() << PropertyList::write(plain, PropertyList::Format::Xml);
    QTest::newRow("binary property list, not the archive form")
        << fixedKey << TLData::dataEncryptedWithKey(PropertyList::write(plain, PropertyList::Format::Binary), fixedKey);
    // Both class names have seven letters, so the lengths and offsets in the archive stay right
    // and only the unknown class can cause the refusal.
    QTest::newRow("archive of a class it does not store")
        << QByteArray() << platform::KeyedArchiver::archivedData(QVariantList{QStringLiteral("x")}).replace("NSArray", "NSTasks");
    // The key fits and decryption succeeds here, so the refusal has to come from unarchiving.
    QTest::newRow("encrypted non-archive") << fixedKey << TLData::dataEncryptedWithKey("just bytes", fixedKey);
}

// Each row must give an invalid QVariant, not an empty dictionary or the raw bytes.
void TLEncryptedObjectTransformerTest::damagedOrForeignBytesGiveNoValue()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, stored);
    QVERIFY(!TLEncryptedObjectTransformer(key).reverseTransformedValue(stored).isValid());
}
