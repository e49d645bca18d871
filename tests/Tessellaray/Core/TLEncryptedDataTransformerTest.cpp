/*
 * Checks the transformer that turns byte arrays into their encrypted stored form and back: a plain
 * pass-through without a key, a round trip with one, and an invalid QVariant whenever the key or
 * the input does not fit.
 */
#include "tests/Tessellaray/Core/TLEncryptedDataTransformerTest.h"

#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"
#include "Tessellaray/Source/Core/TLSecurity.h"

#include <QTest>

// A missing key is no error, but the type check still applies: an invalid QVariant or a string
// gives no value.
void TLEncryptedDataTransformerTest::passesDataThroughWithoutAKey()
{
    TLEncryptedDataTransformer transformer;
    QVERIFY(transformer.allowsReverseTransformation());
    QCOMPARE(transformer.transformedValueClass(), QMetaType::fromType<QByteArray>());
    const QVariant data(QByteArray("plain"));
    QCOMPARE(transformer.transformedValue(data), data);
    QCOMPARE(transformer.reverseTransformedValue(data), data);
    QVERIFY(!transformer.transformedValue(QVariant()).isValid());
    QVERIFY(!transformer.transformedValue(QStringLiteral("not data")).isValid());
}

void TLEncryptedDataTransformerTest::encryptsWithTheKey()
{
    const QByteArray key = TLSecurity::randomKey();
    TLEncryptedDataTransformer transformer;
    transformer.setKey(key);
    const QByteArray data("an attribute of the store");
    const QVariant stored = transformer.transformedValue(data);
    QCOMPARE(stored.metaType(), QMetaType::fromType<QByteArray>());
    QVERIFY(stored.toByteArray() != data);
    // Decrypting with TLData directly pins down the stored form, and reading it back through a
    // second transformer shows that the key alone is enough.
    QCOMPARE(TLData::dataDecryptedWithKey(stored.toByteArray(), key), data);
    QCOMPARE(TLEncryptedDataTransformer(key).reverseTransformedValue(stored), QVariant(data));
}

void TLEncryptedDataTransformerTest::failsWithShortOrWrongKeys()
{
    const QByteArray key = TLSecurity::randomKey();
    const QVariant stored = TLEncryptedDataTransformer(key).transformedValue(QByteArray("secret"));
    // A key one byte short of 32 is refused in both directions rather than padded.
    TLEncryptedDataTransformer shortKey(key.left(31));
    QVERIFY(!shortKey.transformedValue(QByteArray("secret")).isValid());
    QVERIFY(!shortKey.reverseTransformedValue(stored).isValid());
    QVERIFY(!TLEncryptedDataTransformer(TLSecurity::randomKey()).reverseTransformedValue(stored).isValid());
}
