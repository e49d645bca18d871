/*
 * Checks the turning of property lists into bytes and back. A map is written and read again with
 * its value types compared, two text forms are read into the same values, and unusable input must
 * give an empty result. Since init() makes unannounced warnings fail, the tests also fix how many
 * log lines a call may write.
 */
#include "tests/Tessellaray/Core/TLSerializerTest.h"

#include "Tessellaray/Source/Core/TLSerializer.h"

#include <QPointF>
#include <QRegularExpression>
#include <QTest>

// Done before each test because Qt forgets the pattern when a test function ends.
void TLSerializerTest::init()
{
    // Any log line a test does not announce with ignoreMessage() is a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TLSerializerTest::roundTripKeepsTypes()
{
    const QVariantMap state{{QStringLiteral("zoom"), 0.5},
                            {QStringLiteral("rota"), qint64(-90)},
                            {QStringLiteral("rflx"), true},
                            {QStringLiteral("topl"), QStringLiteral("{10, 20}")},
                            {QStringLiteral("fltp"), QByteArray("\0\1\2", 3)},
                            {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two")}}};
    const QByteArray data = TLSerializer::dataFromPropertyList(state);
    // The signature of the binary property list form.
    QVERIFY(data.startsWith("bplist00"));
    const QVariant back = TLSerializer::propertyListFromData(data);
    QCOMPARE(back, QVariant(state));
    // The comparison above is not enough: QVariant treats equal numbers of different types as
    // equal, so an int -90 would pass it.
    QCOMPARE(back.toMap().value(QStringLiteral("rota")).typeId(), QMetaType::LongLong);
    QCOMPARE(back.toMap().value(QStringLiteral("rflx")).typeId(), QMetaType::Bool);
}

void TLSerializerTest::readsEveryForm_data()
{
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<plist version=\"1.0\"><dict><key>srst</key><string>cats</string>"
                                       "<key>thsz</key><integer>128</integer></dict></plist>");
    QTest::newRow("old text form") << QByteArray("{ srst = cats; thsz = 128; }");
}

void TLSerializerTest::readsEveryForm()
{
    QFETCH(QByteArray, data);
    const QVariantMap state = TLSerializer::propertyListFromData(data).toMap();
    QCOMPARE(state.value(QStringLiteral("srst")).toString(), QStringLiteral("cats"));
    // The old text form has no number type, so its 128 may arrive as a string; toInt() accepts
    // both.
    QCOMPARE(state.value(QStringLiteral("thsz")).toInt(), 128);
}

void TLSerializerTest::failuresGiveNothingAndOneLogLine()
{
    // Null or empty input is refused silently: a warning here would fail the test.
    QVERIFY(TLSerializer::dataFromPropertyList(QVariant()).isNull());
    QVERIFY(!TLSerializer::propertyListFromData(QByteArray()).isValid());

    // Covers exactly one message, so a second log line for the same failure is caught by init()'s
    // rule.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
    QVERIFY(!TLSerializer::propertyListFromData(QByteArray::fromHex("62706c6973743030ff13a7c09d0e")).isValid());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
    // QPointF has no property list counterpart. One such value makes the whole map fail, instead
    // of being left out.
    QVERIFY(TLSerializer::dataFromPropertyList(QVariantMap{{QStringLiteral("topl"), QPointF(1, 2)}}).isNull());
}
