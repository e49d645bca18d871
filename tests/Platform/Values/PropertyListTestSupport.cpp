/*
 * Gives the property list tests a text form for comparing value trees, builders for binary input
 * and a mutation check. binaryPropertyList() lays out a well-formed file from encoded objects, and
 * withTrailerField() then changes a single trailer field in a copy. checkMutations() passes
 * damaged copies of a valid file through the reader and hands whatever it accepts to the binary
 * writer.
 */
#include "tests/Platform/Values/PropertyListTestSupport.h"

#include "Platform/Values/PropertyList.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

namespace tl::test {

// Recurses into maps and lists. Map entries come out in key order, so equal maps give equal text
// however they were filled.
QString describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries += it.key() + QLatin1Char('=') + describe(it.value());
        return QLatin1Char('{') + entries.join(QLatin1String("; ")) + QLatin1Char('}');
    }
    case QMetaType::QVariantList: {
        QStringList elements;
        for (const QVariant &element : value.toList())
            elements += describe(element);
        return QLatin1Char('[') + elements.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case QMetaType::QString:
        return QLatin1String("s\"") + value.toString() + QLatin1Char('"');
    case QMetaType::QByteArray:
        return QLatin1String("data:") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        // The number is milliseconds since 1970 UTC. The suffix keeps a local time apart from a
        // UTC time for the same instant.
        return QStringLiteral("date:%1%2")
            .arg(date.toMSecsSinceEpoch())
            .arg(date.timeSpec() == Qt::UTC ? QString() : QStringLiteral(" (not UTC)"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::LongLong:
        return QStringLiteral("int:%1").arg(value.toLongLong());
    case QMetaType::ULongLong:
        return QStringLiteral("uint:%1").arg(value.toULongLong());
    case QMetaType::Double: {
        const double real = value.toDouble();
        // The shortest text that reads back as the same double, so two different finite values
        // never share a description.
        const QByteArray text = QByteArray::number(real, 'g', QLocale::FloatingPointShortest);
        return QLatin1String("real:") +
               (std::signbit(real) && real == 0 ? QStringLiteral("-0") : QString::fromLatin1(text));
    }
    default:
        // The id of a custom type is assigned at run time and cannot be a case label, so the
        // reference type is tested here.
        if (value.metaType() == QMetaType::fromType<platform::PropertyListUid>())
            return QStringLiteral("uid:%1").arg(value.value<platform::PropertyListUid>().value);
        // A plain int lands here as "other:int", so a reader that returned int instead of qint64
        // would be noticed.
        return QStringLiteral("other:%1").arg(QLatin1String(value.metaType().name()));
    }
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

namespace {

// Writes the highest byte first: 0x1234 with size 2 gives shifts 8 and 0, so 12 then 34. Bits
// above the given size are dropped.
void appendBigEndian(QByteArray &data, quint64 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        data.append(char(value >> shift));
}

} // namespace

// Lays out the header, the objects, the offset table and a 32-byte trailer. An object's index in
// the list is the number by which references and top name it. A single one-byte object sits at
// offset 8, its table at 9, and the file is 8 + 1 + 1 + 32 = 42 bytes long.
QByteArray binaryPropertyList(const QList<QByteArray> &objects, quint64 top, int referenceSize)
{
    QByteArray data("bplist00");
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(quint64(data.size()));
        data += object;
    }
    const quint64 tableOffset = quint64(data.size());
    // The table lies behind all objects, so a width that holds its offset holds theirs too. A
    // table at 300 exceeds 0xff and gets two-byte entries.
    const int offsetSize = tableOffset > 0xffff ? 4 : tableOffset > 0xff ? 2 : 1;
    for (quint64 offset : offsets)
        appendBigEndian(data, offset, offsetSize);
    // Six filler bytes, two sizes and three eight-byte numbers make up the 32 bytes. The
    // TrailerField positions depend on this order: the offset size stands 32 - 6 = 26 bytes from
    // the end.
    data.append(6, '\0');
    data.append(char(offsetSize));
    data.append(char(referenceSize));
    appendBigEndian(data, quint64(objects.size()), 8);
    appendBigEndian(data, top, 8);
    appendBigEndian(data, tableOffset, 8);
    return data;
}

// Takes the data by value, so the caller's copy stays intact. In a 42-byte list TopObjectField
// starts at 42 - 16 = 26 and covers bytes 26 to 33.
QByteArray withTrailerField(QByteArray data, TrailerField field, quint64 value)
{
    const qsizetype start = data.size() - field;
    const int size = field == OffsetSizeField || field == ReferenceSizeField ? 1 : 8;
    for (int i = 0; i < size; ++i)
        data[start + i] = char(value >> (8 * (size - 1 - i)));
    return data;
}

namespace {

// Applies one of five kinds of damage to a copy. The input must not be empty, because a position
// is drawn from 0 up to, but not including, its size.
QByteArray mutate(const QByteArray &valid, QRandomGenerator &random)
{
    QByteArray data = valid;
    const auto position = [&] { return qsizetype(random.bounded(quint32(data.size()))); };
    switch (random.bounded(5)) {
    case 0:
        data.truncate(position());
        break;
    case 1: // a few bytes set to anything
        // The upper bound is exclusive, so one to four bytes change. Positions may repeat, and a
        // new value may equal the old one.
        for (quint32 n = random.bounded(1u, 5u); n > 0; --n)
            data[position()] = char(random.bounded(256));
        break;
    case 2: // a byte set to a value that tends to sit on a boundary
        data[position()] = char(QList<int>{0x00, 0x0f, 0x7f, 0x80, 0xff}[random.bounded(5)]);
        break;
    case 3: {
        QByteArray inserted(qsizetype(random.bounded(1u, 9u)), Qt::Uninitialized);
        for (char &byte : inserted)
            byte = char(random.bounded(256));
        data.insert(position(), inserted);
        break;
    }
    default:
        // Removes up to eight bytes; near the end, fewer are left and the array just becomes
        // shorter.
        data.remove(position(), qsizetype(random.bounded(1u, 9u)));
        break;
    }
    return data;
}

} // namespace

QString checkMutations(const QByteArray &valid, quint32 seed, int rounds)
{
    // One generator runs through all rounds, so the input of a round depends on the rounds before
    // it. The messages below therefore carry the whole input as hex, enough to repeat a failure
    // alone.
    QRandomGenerator random(seed);
    for (int round = 0; round < rounds; ++round) {
        const QByteArray data = mutate(valid, random);
        QString error;
        const QVariant value = platform::PropertyList::read(data, &error);
        QString writeError;
        if (!value.isValid() && error.isEmpty())
            return QStringLiteral("round %1: refused without a message: %2")
                .arg(round)
                .arg(QLatin1String(data.toHex()));
        // The binary writer is used because XML cannot carry some strings that a binary file may
        // hold, such as control characters.
        if (value.isValid() &&
            platform::PropertyList::write(value, platform::PropertyList::Format::Binary, &writeError)
                .isEmpty())
            return QStringLiteral("round %1: read a value the writer refuses (%2): %3")
                .arg(round)
                .arg(writeError, QLatin1String(data.toHex()));
    }
    return {};
}

} // namespace tl::test
