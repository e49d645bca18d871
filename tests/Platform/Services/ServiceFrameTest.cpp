/*
 * Checks how messages are framed on a byte stream: a four-byte big-endian length, then a binary
 * property list whose root is a map. Encoded frames reach a Reader in small pieces and must come
 * out unchanged. Hand-built bad frames must make it fail for good.
 */
#include "tests/Platform/Services/ServiceFrameTest.h"

#include "Platform/Services/ServiceFrame.h"
#include "Platform/Values/PropertyList.h"

#include <QTest>
#include <QtEndian>

using platform::ServiceFrame;

namespace {

// Builds only the length prefix, so a test can pair it with any body.
QByteArray lengthOf(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

} // namespace

void ServiceFrameTest::roundTripArrivingInPieces()
{
    const QVariantMap first{{QStringLiteral("path"), QStringLiteral("/a.jpg")}, {QStringLiteral("size"), qint64(512)}};
    const QVariantMap second{{QStringLiteral("data"), QByteArray(70000, 'x')}};
    const QByteArray stream = ServiceFrame::encode(first) + ServiceFrame::encode(second);
    // The prefix counts the body alone, so the whole frame is four bytes longer.
    QCOMPARE(qFromBigEndian<quint32>(stream.constData()) + 4, quint32(ServiceFrame::encode(first).size()));

    ServiceFrame::Reader reader;
    QList<QVariantMap> messages;
    // Seven bytes never hold a whole frame here, so next() has to return nothing and keep the
    // partial frame until the rest arrives.
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        reader.append(stream.mid(at, 7));
        while (const std::optional<QVariantMap> message = reader.next())
            messages.append(*message);
    }
    QVERIFY(!reader.failed());
    QCOMPARE(messages, (QList<QVariantMap>{first, second}));
    QCOMPARE(reader.pending(), 0);
}

void ServiceFrameTest::badFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("length 0") << lengthOf(0) + QByteArray("bplist00");
    // Refused from the length alone, before any of the body arrives.
    QTest::newRow("length over 64 MiB") << lengthOf(ServiceFrame::maximumLength + 1);
    // The length matches the five bytes that follow, so only the body is at fault.
    QTest::newRow("no property list") << lengthOf(5) + QByteArray("hello");
    const QByteArray array = platform::PropertyList::write(QVariantList{1, 2}, platform::PropertyList::Format::Binary);
    QTest::newRow("an array") << lengthOf(quint32(array.size())) + array;
    const QByteArray xml = platform::PropertyList::write(QVariantMap{{QStringLiteral("a"), 1}}, platform::PropertyList::Format::Xml);
    QTest::newRow("the XML form") << lengthOf(quint32(xml.size())) + xml;
}

void ServiceFrameTest::badFrames()
{
    QFETCH(QByteArray, bytes);
    ServiceFrame::Reader reader;
    reader.append(bytes);
    QVERIFY(!reader.next());
    // An empty next() can also mean that more bytes are needed; failed() tells the two apart.
    QVERIFY(reader.failed());
    // A failed reader stays failed, whatever good frames follow.
    reader.append(ServiceFrame::encode({{QStringLiteral("a"), 1}}));
    QVERIFY(!reader.next());
}
