/*
 * Checks RegularFile::readAt on a 3 MiB file with a known pattern. Each row gives an offset, a
 * size, the count expected back and whether the descriptor is closed first. The test compares the
 * count and the bytes, then checks that the descriptor's position has not moved.
 */
#include "tests/Platform/Files/RegularFileTest.h"

#include "Platform/Files/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using platform::RegularFile;

void RegularFileTest::readAt_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("expected"); // -1: an error
    QTest::addColumn<bool>("closed");     // read from a descriptor already closed
    // The file holds 3 MiB: more than one read of a pipe's or a socket's size.
    constexpr qint64 fileSize = 3 << 20;
    QTest::newRow("inside") << qint64(100) << qint64(4) << qint64(4) << false;
    QTest::newRow("the whole file") << qint64(0) << fileSize << fileSize << false;
    // Only 10 of the 64 bytes asked for are left, which gives a short count and not an error.
    QTest::newRow("across the end") << fileSize - 10 << qint64(64) << qint64(10) << false;
    QTest::newRow("at the end") << fileSize << qint64(64) << qint64(0) << false;
    QTest::newRow("nothing asked") << qint64(5) << qint64(0) << qint64(0) << false;
    QTest::newRow("a closed descriptor") << qint64(0) << qint64(4) << qint64(-1) << true;
}

void RegularFileTest::readAt()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, size);
    QFETCH(qint64, expected);
    QFETCH(bool, closed);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file"));
    QByteArray contents(3 << 20, '\0');
    // index * 7 alone would repeat every 256 bytes; index / 251 shifts the pattern, so that bytes
    // from a wrong offset are noticed.
    for (qsizetype index = 0; index < contents.size(); ++index)
        contents[index] = char(index * 7 + index / 251);
    {
        // The end of this block closes the file, which writes out what QFile still buffers before
        // the descriptor reads.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    }
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    // No row reads at offset 3, so a read from the descriptor's own position would not pass for
    // the right one.
    QCOMPARE(::lseek(descriptor, 3, SEEK_SET), off_t(3));
    if (closed)
        ::close(descriptor);
    QByteArray read(qsizetype(size), 'x');
    const qint64 got = RegularFile::readAt(descriptor, read.data(), size, offset);
    QCOMPARE(got, expected);
    if (closed)
        return;
    QCOMPARE(read.left(qsizetype(got)), contents.mid(qsizetype(offset), qsizetype(got)));
    // The descriptor's own position is left where it was.
    QCOMPARE(::lseek(descriptor, 0, SEEK_CUR), off_t(3));
    ::close(descriptor);
}
