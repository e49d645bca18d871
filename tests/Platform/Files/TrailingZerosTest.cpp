/*
 * Checks TrailingZeros::start, which tells where the run of zeros up to a given end begins. Each
 * row describes a file as parts, either bytes or holes; writeParts lays them out, and the test
 * passes the open descriptor and the end on. Holes have to count as zeros just like stored ones,
 * and the descriptor's position must not move.
 */
#include "tests/Platform/Files/TrailingZerosTest.h"

#include "Platform/Files/TrailingZeros.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

#include <fcntl.h>
#include <unistd.h>

using platform::TrailingZeros;

namespace {

// Writes the file's bytes; a part given as a size alone is a hole of that many bytes.
using Part = std::variant<QByteArray, qint64>;
using Parts = QList<Part>;

bool writeParts(const QString &path, const Parts &parts)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The offset where the next part goes. A hole only moves it on: with 10 bytes and a hole of 8
    // MiB, the next bytes go to 8388618.
    qint64 size = 0;
    for (const Part &part : parts) {
        if (const auto *bytes = std::get_if<QByteArray>(&part)) {
            if (!file.seek(size) || file.write(*bytes) != bytes->size())
                return false;
            size += bytes->size();
        } else {
            size += std::get<qint64>(part);
        }
    }
    // Nothing is written after a hole at the end, so only this gives the file its full length.
    return file.resize(size);
}

} // namespace

// Lets a list of parts be a test data column.
Q_DECLARE_METATYPE(Parts)

void TrailingZerosTest::start_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<qint64>("end"); // -1: the file's size
    QTest::addColumn<qint64>("zerosStart");
    // Ten bytes, none of them zero, so a run of zeros never reaches into them.
    const QByteArray data("some data\x01", 10);
    // Zeros stored past one block read backwards.
    const QByteArray manyZeros(200000, 0);
    QTest::newRow("no zeros") << Parts{data} << qint64(-1) << qint64(10);
    // The zero at offset 10 has data after it, so the run is empty and begins at the end: 10 + 1 +
    // 10 = 21.
    QTest::newRow("a zero inside") << Parts{data + QByteArray(1, 0) + data} << qint64(-1) << qint64(21);
    QTest::newRow("stored zeros") << Parts{data, manyZeros} << qint64(-1) << qint64(10);
    QTest::newRow("only zeros") << Parts{manyZeros} << qint64(-1) << qint64(0);
    QTest::newRow("a hole") << Parts{data, qint64(8) << 20} << qint64(-1) << qint64(10);
    QTest::newRow("stored zeros, then a hole")
        << Parts{data, manyZeros, qint64(8) << 20} << qint64(-1) << qint64(10);
    QTest::newRow("a hole, then stored zeros")
        << Parts{data, qint64(8) << 20, manyZeros} << qint64(-1) << qint64(10);
    QTest::newRow("data after a hole")
        << Parts{data, qint64(8) << 20, data} << qint64(-1) << qint64(10 + (8 << 20) + 10);
    // The end at 4 MiB lies inside the hole, so the data behind it does not count and the run goes
    // back to offset 10.
    QTest::newRow("data past the end asked")
        << Parts{data, qint64(8) << 20, data} << qint64(4 << 20) << qint64(10);
    // The byte before offset 4 is data, so the answer is the end itself.
    QTest::newRow("the end asked inside the data") << Parts{data, manyZeros} << qint64(4) << qint64(4);
    QTest::newRow("an empty file") << Parts{} << qint64(-1) << qint64(0);
}

void TrailingZerosTest::start()
{
    QFETCH(Parts, parts);
    QFETCH(qint64, end);
    QFETCH(qint64, zerosStart);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file"));
    QVERIFY(writeParts(path, parts));
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    // This works for the empty file too, as a position past the end is allowed.
    QCOMPARE(::lseek(descriptor, 3, SEEK_SET), off_t(3));
    const qint64 size = QFile(path).size();
    QCOMPARE(TrailingZeros::start(descriptor, end < 0 ? size : end), zerosStart);
    // Whoever reads the descriptor next reads on from where it was.
    QCOMPARE(::lseek(descriptor, 0, SEEK_CUR), off_t(3));
    ::close(descriptor);
}
