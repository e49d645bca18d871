/*
 * Checks reading, writing, listing and removing extended attributes on real files in a temporary
 * folder. init prepares the file that most tests use and skips the test where the file system
 * keeps no user attributes. The tests of single values look at the value, the reported Failure and
 * the raw getxattr result; the last two read several names at once, by path and through an open
 * folder descriptor. The folder lives as long as the test object, so what one test leaves there is
 * seen by the next.
 */
#include "tests/Platform/ExtendedAttributes/ExtendedAttributesTest.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

using platform::ExtendedAttributes;
using Failure = ExtendedAttributes::Failure;

// Lets a Failure be a test data column.
Q_DECLARE_METATYPE(ExtendedAttributes::Failure)

QString ExtendedAttributesTest::file() const
{
    return m_folder.filePath(QStringLiteral("file"));
}

// Qt Test calls this before each test function and each data row, and a skip here skips that test.
void ExtendedAttributesTest::init()
{
    QFile file(this->file());
    // Opening for writing empties an existing file but keeps its attributes, so a test that leaves
    // some behind leaves them for the next one.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (!ExtendedAttributes::isSupported(this->file()))
        QSKIP("the temporary folder's file system keeps no user attributes");
}

void ExtendedAttributesTest::roundTripsValuesInTheUserNamespace_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("text") << QByteArray("3");
    // The length is given because the first byte is a zero, where a constructor without it would
    // stop.
    QTest::newRow("binary with zeros") << QByteArray("\0a\0b\xff", 5);
    QTest::newRow("empty") << QByteArray("");
}

void ExtendedAttributesTest::roundTripsValuesInTheUserNamespace()
{
    QFETCH(QByteArray, value);
    const QString name = QStringLiteral("com.tessellaray.Tessellaray.Rating");
    QVERIFY(ExtendedAttributes::write(file(), name, value));
    const std::optional<QByteArray> read = ExtendedAttributes::read(file(), name);
    QVERIFY(read.has_value());
    QCOMPARE(*read, value);
    // An empty value is still a value. QCOMPARE takes a null and an empty array as equal, so this
    // needs a check of its own.
    QVERIFY(!read->isNull());

    // The name lives under "user." for every other program too.
    const QByteArray systemName = "user." + name.toUtf8();
    // With a buffer size of 0, getxattr returns just the value's length; a name that is not there
    // would give -1.
    QCOMPARE(::getxattr(QFile::encodeName(file()).constData(), systemName.constData(), nullptr, 0),
             ssize_t(value.size()));
    // The list gives the name without its "user." prefix, and holds nothing else as long as the
    // file has no other attribute.
    QCOMPARE(ExtendedAttributes::names(file()), QStringList{name});

    // Removing the attribute is part of the test and also leaves the file bare for the next row.
    QVERIFY(ExtendedAttributes::remove(file(), name));
    QVERIFY(!ExtendedAttributes::read(file(), name).has_value());
}

void ExtendedAttributesTest::tellsFailuresApart_data()
{
    QTest::addColumn<QString>("operation");
    // The number of bytes to write; rows that read do not use it.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("read absent attribute") << "read" << 0 << false << Failure::Absent;
    // A missing file and a missing attribute report the same failure.
    QTest::newRow("read on a missing file") << "read" << 0 << true << Failure::Absent;
    // Past the kernel's limit for any value (E2BIG) ...
    QTest::newRow("write beyond 64 KiB") << "write" << 70000 << false << Failure::TooLarge;
    // ... and past what ext4 keeps in one block (ENOSPC); other file systems may take it.
    QTest::newRow("write beyond one block") << "write" << 9000 << false << Failure::TooLarge;
    QTest::newRow("write on a missing file") << "write" << 1 << true << Failure::Absent;
}

void ExtendedAttributesTest::tellsFailuresApart()
{
    QFETCH(QString, operation);
    QFETCH(int, size);
    QFETCH(bool, missingFile);
    QFETCH(Failure, failure);
    const QString path = missingFile ? m_folder.filePath(QStringLiteral("missing")) : file();
    const QString name = QStringLiteral("test.value");
    Failure found = Failure::None;
    // A read has to fail in each of its rows. A write that succeeds means that the file system has
    // room for the size, so there is no failure to compare and the row is skipped.
    if (operation == QLatin1String("read")) {
        QVERIFY(!ExtendedAttributes::read(path, name, &found).has_value());
    } else if (ExtendedAttributes::write(path, name, QByteArray(size, 'x'), &found)) {
        QSKIP("this file system keeps values of this size");
    }
    QCOMPARE(found, failure);
}

void ExtendedAttributesTest::removeOfAMissingAttributeFails()
{
    Failure found = Failure::None;
    QVERIFY(!ExtendedAttributes::remove(file(), QStringLiteral("never.set"), &found));
    QCOMPARE(found, Failure::Absent);
}

// readEach returns one entry per name asked for, in the order asked, and an empty optional where
// the attribute is not set.
void ExtendedAttributesTest::readsSeveralInOnePass()
{
    using Values = QList<std::optional<QByteArray>>;
    const QStringList names = {QStringLiteral("tags"), QStringLiteral("rating"), QStringLiteral("note")};
    // Nothing is set yet: three empty optionals, and the same for a file that does not exist.
    QCOMPARE(ExtendedAttributes::readEach(file(), names), Values(3));
    QCOMPARE(ExtendedAttributes::readEach(m_folder.filePath(QStringLiteral("missing")), names), Values(3));

    // A name that only begins like one asked for is another attribute.
    QVERIFY(ExtendedAttributes::write(file(), QStringLiteral("ratings"), "9"));
    // The explicit length keeps the leading zero as part of the value.
    QVERIFY(ExtendedAttributes::write(file(), QStringLiteral("tags"), QByteArray("\0red", 4)));
    QVERIFY(ExtendedAttributes::write(file(), QStringLiteral("note"), ""));
    const Values values = ExtendedAttributes::readEach(file(), names);
    // The order is that of names, not of the writes, and "rating" stays empty although "ratings"
    // is set.
    QCOMPARE(values, (Values{QByteArray("\0red", 4), std::nullopt, QByteArray("")}));
    QVERIFY(!values.at(2)->isNull());
}

// readEachAt takes an open folder and an entry's name. Unlike readEach, it returns an empty list
// when none of the names is set, not a list of empty optionals.
void ExtendedAttributesTest::readsSeveralOfAFolderEntry()
{
    using Values = QList<std::optional<QByteArray>>;
    const QStringList names = {QStringLiteral("tags"), QStringLiteral("rating")};
    const QString entry = m_folder.filePath(QStringLiteral("entry"));
    // An entry left from before would keep its attributes, since the open below only empties the
    // contents.
    QFile::remove(entry);
    QFile created(entry);
    QVERIFY(created.open(QIODevice::WriteOnly));
    // O_DIRECTORY makes the call fail on anything but a folder.
    const int folder = ::open(QFile::encodeName(m_folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    const auto readAt = [&](const char *name) {
        // The name relative to the descriptor and the full path have to mean the same entry.
        return ExtendedAttributes::readEachAt(folder, name, m_folder.filePath(QString::fromLatin1(name)), names);
    };
    // A file with none of them, or none at all, or no file: no values.
    QCOMPARE(readAt("entry"), Values());
    QCOMPARE(readAt("missing"), Values());
    QVERIFY(ExtendedAttributes::write(entry, QStringLiteral("ratings"), "9"));
    QCOMPARE(readAt("entry"), Values());

    // More names than one small look holds, and a long value.
    for (int index = 0; index < 12; ++index)
        QVERIFY(ExtendedAttributes::write(entry, QStringLiteral("padding.%1.%2").arg(index).arg(QString(40, u'x')), "-"));
    // 1001 bytes, the last of them a zero that must come back with the rest. The twelve padding
    // names above take more than 600 bytes in the list of names.
    const QByteArray tags = QByteArray(1000, 'r') + QByteArray("\0", 1);
    QVERIFY(ExtendedAttributes::write(entry, QStringLiteral("tags"), tags));
    QVERIFY(ExtendedAttributes::write(entry, QStringLiteral("rating"), "4"));
    QCOMPARE(readAt("entry"), (Values{tags, QByteArray("4")}));
    // Once one of the names is set, both ways of reading give the same list.
    QCOMPARE(readAt("entry"), ExtendedAttributes::readEach(entry, names));
    ::close(folder);
}
