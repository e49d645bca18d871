/*
 * Checks PropertyList from the outside, through read, write, readFile and writeFile, in the binary
 * and XML formats. The round-trip tests write a value and read it back; others read fixture files
 * from the data folder under sourceDir(), or expect a refusal, which shows as an empty byte array,
 * an invalid QVariant or false, together with an error text. Value trees are compared as text
 * through describe() from the test support code. The slots share no state, and those that write
 * files each work in a QTemporaryDir of their own.
 */
#include "tests/Platform/Values/PropertyListTest.h"

#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Values/PropertyListTestSupport.h"
#include "tests/Support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <unistd.h>

using platform::PropertyList;
using platform::PropertyListUid;
using namespace tl::test;
using Format = PropertyList::Format;

// A QTest data column and QFETCH need their element type to be a metatype.
Q_DECLARE_METATYPE(platform::PropertyList::Format)

namespace {

// Builds dates in UTC because describe() marks any other time spec, so a local date would not
// match one read back. The time defaults to midnight.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Wraps an empty list depth - 1 times, so the innermost list counts as a level: depth 1 gives []
// and depth 3 gives [[[]]].
QVariant nestedArrays(int depth)
{
    QVariant value = QVariantList{};
    for (int i = 1; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// A file that cannot be opened gives the same empty array as an empty file. The callers compare
// with written, non-empty property lists, so a vanished file still fails the test.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Crosses ten values with two formats, which gives twenty rows with names such as "binary,
// integers".
void PropertyListTest::roundTripKeepsValuesAndTypes_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QVariant>("value");

    const double infinity = std::numeric_limits<double>::infinity();
    // The values sit where an encoding changes or loses something: 255 and 256 on either side of
    // one byte, the quint64 maximum beyond the signed range, 5e-324 as the smallest subnormal
    // double, negative zero, and "]]>" and carriage returns, which XML would alter or reject if
    // written raw. Lists hold several cases, so one bad element fails the whole row.
    const QList<QPair<const char *, QVariant>> values{
        {"integers",
         QVariantList{qint64(0), qint64(255), qint64(256), qint64(-1), std::numeric_limits<qint64>::min(),
                      std::numeric_limits<qint64>::max(), std::numeric_limits<quint64>::max()}},
        {"reals", QVariantList{1.0, 0.1, -2.5, 1e300, 5e-324, 1.0 / 3, -0.0, 123456789012345680.0, infinity,
                               -infinity, std::numeric_limits<double>::quiet_NaN()}},
        {"strings", QVariantList{QString(), QStringLiteral("plain"), QString::fromUtf8("Grüße 日本語 😀"),
                                 QStringLiteral("a<b&c>d]]>"), QStringLiteral("line\r\nbreak\ttab\rreturn"),
                                 QStringLiteral("  spaced  ")}},
        {"data", QVariantList{QByteArray(), QByteArray("\x00\x01\xff", 3), QByteArray(200, '\x7f')}},
        {"dates", QVariantList{utc(1904, 1, 1), utc(2100, 12, 31, 23, 59, 59), utc(1600, 2, 29, 12),
                               utc(9999, 12, 31), utc(2001, 1, 1), utc(1, 1, 1)}},
        {"booleans", QVariantList{true, false}},
        {"references",
         QVariantList{QVariant::fromValue(PropertyListUid{0}), QVariant::fromValue(PropertyListUid{70000})}},
        {"nested containers",
         QVariantMap{{QString::fromUtf8("ключ <&>"),
                      QVariantList{QVariantMap{}, QVariantList{},
                                   QVariantMap{{QStringLiteral("x"), QVariantList{qint64(1)}}}}},
                     {QString(), QStringLiteral("empty key")}}},
        {"top-level string", QStringLiteral("alone")},
        {"top-level integer", qint64(42)},
    };
    for (Format format : {Format::Binary, Format::Xml}) {
        for (const auto &[name, value] : values)
            QTest::addRow("%s, %s", format == Format::Binary ? "binary" : "XML", name) << format << value;
    }
}

void PropertyListTest::roundTripKeepsValuesAndTypes()
{
    QFETCH(Format, format);
    QFETCH(QVariant, value);
    QString error;
    const QByteArray data = PropertyList::write(value, format, &error);
    QVERIFY2(!data.isEmpty(), qPrintable(error));
    // Starts as a format that no row uses, so the comparison below passes only if read() stores
    // the format it detected.
    Format found = Format::OpenStep;
    const QVariant read = PropertyList::read(data, &error, &found);
    QVERIFY2(read.isValid(), qPrintable(error));
    QCOMPARE(found, format);
    // The text form also tells -0 from 0, which compare equal as doubles.
    QCOMPARE(describe(read), describe(value));
}

// Four different C++ integer types go in, and each comes back as a qint64, shown by the "int:"
// prefix. 4000000000 lies above the 32-bit signed maximum of 2147483647, so a cut to int would
// show as a negative number. quint64(9) fits the signed range and therefore does not come back as
// "uint:".
void PropertyListTest::readsIntegersOfEveryWidthAsQint64()
{
    const QVariantList written{int(-7), uint(4000000000u), quint64(9), qint64(5)};
    const QString expected = QStringLiteral("[int:-7, int:4000000000, int:9, int:5]");
    for (Format format : {Format::Binary, Format::Xml})
        QCOMPARE(describe(PropertyList::read(PropertyList::write(written, format))), expected);
}

// Covers the binary format alone, since XML dates are written in whole seconds. Binary property
// lists store a date as a double counting seconds from 2001-01-01 UTC, so the first date becomes
// -3061151999.999. Such fractions are not exact in binary, and a conversion that truncates instead
// of rounding could come out one millisecond off.
void PropertyListTest::binaryKeepsMilliseconds()
{
    const QVariantList dates{QDateTime(QDate(1904, 1, 1), QTime(0, 0, 0, 1), Qt::UTC),
                             QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
                             QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 123), Qt::UTC)};
    QCOMPARE(describe(PropertyList::read(PropertyList::write(dates, Format::Binary))), describe(dates));
}

// Both files hold the same values, so one expected tree serves the two rows.
void PropertyListTest::readsFilesOfAnotherWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    QTest::newRow("binary") << QStringLiteral("python-plistlib.bplist") << Format::Binary;
    QTest::newRow("XML") << QStringLiteral("python-plistlib.xml") << Format::Xml;
}

// The same values as data/make_fixtures.py.
void PropertyListTest::readsFilesOfAnotherWriter()
{
    QFETCH(QString, file);
    QFETCH(Format, format);

    // 300 distinct integers make more than 256 objects, so object references in the binary file no
    // longer fit in one byte.
    QVariantList many;
    for (qint64 i = 0; i < 300; ++i)
        many.append(i);
    // 60 bytes is past the 14 that a binary object marker can count by itself, so the length
    // follows as a separate integer. The long plain string below has the same effect for text.
    QByteArray data;
    for (char byte = 0; byte < 60; ++byte)
        data.append(byte);
    // The order of the entries here does not matter, because QVariantMap sorts by key and
    // describe() follows that order. The integers stay qint64 up to the signed maximum; only the
    // value under "unsigned" needs quint64.
    const QVariantMap expected{
        {QStringLiteral("dates"),
         QVariantList{utc(1904, 1, 1), utc(2100, 12, 31, 23, 59, 59), utc(2001, 1, 1)}},
        {QStringLiteral("integers"),
         QVariantList{qint64(0), qint64(1), qint64(255), qint64(256), qint64(65535), qint64(65536),
                      qint64(1) << 32, qint64(-1), std::numeric_limits<qint64>::min(),
                      std::numeric_limits<qint64>::max()}},
        {QStringLiteral("unsigned"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("reals"), QVariantList{0.1, -2.5, 1e300}},
        {QStringLiteral("strings"),
         QVariantList{QStringLiteral("plain ascii that is longer than fifteen"), QString::fromUtf8("Grüße"),
                      QString::fromUtf8("日本語"), QString::fromUtf8("😀 smile"), QString()}},
        {QStringLiteral("data"), data},
        {QStringLiteral("nested"),
         QVariantMap{{QStringLiteral("array"),
                      QVariantList{QVariantList{qint64(1), QVariantList{qint64(2), QVariantList{qint64(3)}}},
                                   QVariantMap{{QStringLiteral("deep"),
                                                QVariantMap{{QStringLiteral("deeper"), true}}}}}},
                     {QStringLiteral("empty dict"), QVariantMap{}},
                     {QStringLiteral("empty array"), QVariantList{}}}},
        {QStringLiteral("flags"), QVariantList{true, false}},
        {QStringLiteral("repeated"),
         QVariantList{QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("same")}},
        {QStringLiteral("many"), many},
    };

    QString error;
    Format found = Format::OpenStep;
    const QVariant value =
        PropertyList::readFile(sourceDir() + QStringLiteral("/data/") + file, &error, &found);
    QVERIFY2(value.isValid(), qPrintable(error));
    QCOMPARE(found, format);
    QCOMPARE(describe(value), describe(expected));
}

// Reads object references of a keyed archive as PropertyListUid values, not as plain integers.
// 70000 is above 65535, so that reference takes more than two bytes. The expected text lists the
// keys in QVariantMap order, where "$" sorts before letters.
void PropertyListTest::readsKeyedArchiveReferences()
{
    QString error;
    const QVariant value =
        PropertyList::readFile(sourceDir() + QStringLiteral("/data/python-keyed-archive.bplist"), &error);
    QVERIFY2(value.isValid(), qPrintable(error));
    QCOMPARE(describe(value),
             QStringLiteral("{$objects=[s\"$null\", s\"x\"]; $top={root=uid:1}; big=uid:70000}"));
}

// Each row holds a type or state the writers must refuse, including close relatives of supported
// ones: float beside double, QStringList beside QVariantList, QVariantHash beside QVariantMap.
void PropertyListTest::writersRefuseUnsupportedValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no value") << QVariant();
    QTest::newRow("point") << QVariant(QPoint(1, 2));
    QTest::newRow("float") << QVariant(1.5f);
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a")});
    QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("a"), 1}});
    QTest::newRow("invalid date") << QVariant(QDateTime());
    // The integer 1 and both containers are supported, so the refusal has to come from the QPoint
    // three levels down. This shows that a failure in a nested value reaches the top.
    QTest::newRow("deep inside a list")
        << QVariant(QVariantList{1, QVariantList{QVariantMap{{QStringLiteral("k"), QPoint()}}}});
}

void PropertyListTest::writersRefuseUnsupportedValues()
{
    QFETCH(QVariant, value);
    for (Format format : {Format::Binary, Format::Xml}) {
        // Declared anew for each format, so a message left by the binary writer cannot satisfy the
        // check on the XML writer.
        QString error;
        QVERIFY(PropertyList::write(value, format, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
    QString error;
    // An empty map is a value the other two formats accept, so the refusal is due to OpenStep,
    // which can be read but not written.
    QVERIFY(PropertyList::write(QVariantMap{}, Format::OpenStep, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

// The limit is inclusive, and the writers and readers agree on it: a tree of exactly maximumDepth
// levels survives the round trip in both formats, while one more level makes write() return
// nothing. If the writers went deeper than the readers, they could produce files that cannot be
// read back.
void PropertyListTest::writersKeepToTheDepthLimit()
{
    const QVariant deepest = nestedArrays(PropertyList::maximumDepth);
    const QVariant tooDeep = nestedArrays(PropertyList::maximumDepth + 1);
    for (Format format : {Format::Binary, Format::Xml}) {
        QString error;
        const QVariant read = PropertyList::read(PropertyList::write(deepest, format), &error);
        QVERIFY2(read.isValid(), qPrintable(error));
        QCOMPARE(describe(read), describe(deepest));
        QVERIFY(PropertyList::write(tooDeep, format, &error).isEmpty());
        // Checks the wording so that a refusal for some other reason does not pass as the depth
        // limit.
        QVERIFY2(error.contains(QLatin1String("deeper")), qPrintable(error));
    }
}

void PropertyListTest::writeFileReplacesAtomically()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.plist"));
    // The padding makes the first file over 4096 bytes long, far longer than the second, so
    // leftover bytes would show.
    const QVariantMap first{{QStringLiteral("version"), qint64(1)},
                            {QStringLiteral("padding"), QByteArray(4096, 'p')}};
    const QVariantMap second{{QStringLiteral("version"), qint64(2)}};

    QString error;
    QVERIFY2(PropertyList::writeFile(first, path, Format::Xml, &error), qPrintable(error));
    QVERIFY2(PropertyList::writeFile(second, path, Format::Binary, &error), qPrintable(error));
    // Replaced whole, not overwritten in place: nothing of the longer first file is left.
    QCOMPARE(fileContents(path), PropertyList::write(second, Format::Binary));
    // Set to the format of the first file, so Binary can only come from reading the second.
    Format format = Format::Xml;
    QCOMPARE(describe(PropertyList::readFile(path, &error, &format)), describe(second));
    QCOMPARE(format, Format::Binary);
    // Only the target may remain; a temporary file left under a visible name would appear in this
    // listing.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.plist")});

    // The error has to name the file, so that a user can tell which one could not be read.
    QVERIFY(!PropertyList::readFile(folder.filePath(QStringLiteral("missing.plist")), &error).isValid());
    QVERIFY(error.contains(QLatin1String("missing.plist")));
}

// Tries three ways for writeFile() to fail: a value it cannot encode, a missing folder and a
// folder without write permission. Where an old file exists, its bytes are compared before and
// after.
void PropertyListTest::failedWriteFileLeavesTheOldFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.plist"));
    const QVariantMap old{{QStringLiteral("keep"), true}};
    QVERIFY(PropertyList::writeFile(old, path, Format::Binary));
    const QByteArray before = fileContents(path);

    // A value that cannot be written must not cost the file it would have replaced.
    QString error;
    QVERIFY(!PropertyList::writeFile(QVariantMap{{QStringLiteral("bad"), QPoint()}}, path, Format::Binary,
                                     &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileContents(path), before);

    // A folder that does not exist is an error, not a silent success.
    error.clear();
    QVERIFY(!PropertyList::writeFile(old, folder.filePath(QStringLiteral("none/settings.plist")),
                                     Format::Binary, &error));
    QVERIFY(!error.isEmpty());

    // A folder the process may not write to: the old file stays. Root may write anywhere.
    if (geteuid() == 0)
        QSKIP("running as root, folder permissions do not stop writes");
    // Only the folder loses its write permission, not the file. Creating or renaming entries in it
    // now fails, while reading settings.plist still works because the execute bit is kept.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    // The result is kept and not checked at once, because a failing QVERIFY returns from the
    // function. The folder would then stay read-only, and QTemporaryDir could not delete its
    // contents.
    const bool written =
        PropertyList::writeFile(QVariantMap{{QStringLiteral("new"), true}}, path, Format::Binary, &error);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(fileContents(path), before);
}
