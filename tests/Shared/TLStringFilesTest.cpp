/*
 * Tests the file side of TLString: type names, four-character codes, GIF animation, relative and
 * displayed paths, volumes, name reservation and sizes. Table-driven tests take each row from the
 * `_data` slot of the same name, while the others work on real files, mostly in temporary folders
 * that vanish when the test returns. Many operations answer a null string for "nothing", which
 * these tests check apart from the text, because QString compares null and empty as equal.
 */
#include "tests/Shared/TLStringFilesTest.h"

#include "Shared/TLString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

// QVERIFY returns from this helper only, so after a failed open the calling test is marked as
// failed but still runs on. The file is flushed and closed when `file` goes out of scope, before
// the caller reads it by path.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A 1 by 1 GIF of `frames` frames.
QByteArray gif(int frames, bool truncate = false)
{
    // Header, screen descriptor with a two-colour table, the table.
    QByteArray bytes = QByteArray::fromHex("47494638396101000100800000ffffff000000");
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c000000000100010000020244" "0100");
    for (int i = 0; i < frames; ++i)
        bytes += frame;
    // Chopping 4 bytes cuts into the data of the last frame, and the closing byte is left off as
    // well.
    if (truncate)
        bytes.chop(4);
    else
        bytes += char(0x3b);
    return bytes;
}

} // namespace

// A null QString in a column stands for "no such value". The extension keeps the case it was given
// in, while the tag is normalised: "JPEG" has the extension "JPEG" but the tag "jpg".
void TLStringFilesTest::typeStrings_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("tag");
    QTest::newRow("extension JPEG") << "JPEG" << "public.jpeg" << "JPEG" << "jpg";
    QTest::newRow("identifier of jpeg") << "public.jpeg" << "public.jpeg" << "jpg" << "jpg";
    // A quoted code leads to an identifier but to no extension, so the tag falls back to the
    // quoted code itself.
    QTest::newRow("quoted code") << "'MooV'" << "com.apple.quicktime-movie" << QString() << "'MooV'";
    QTest::newRow("tif stays tif") << "tif" << "public.tiff" << "tif" << "tif";
    QTest::newRow("identifier without extension") << "public.movie" << "public.movie" << QString() << QString();
    // An unknown extension is passed through as extension and tag, and only the identifier is
    // null.
    QTest::newRow("unknown extension") << "xyz" << QString() << "xyz" << "xyz";
    QTest::newRow("extension known to the MIME database") << "txt" << "public.plain-text" << "txt" << "txt";
    QTest::newRow("empty") << "" << QString() << QString() << QString();
}

void TLStringFilesTest::typeStrings()
{
    QFETCH(QString, type);
    QFETCH(QString, identifier);
    QFETCH(QString, extension);
    QFETCH(QString, tag);
    QCOMPARE(TLString::fileTypeIdentifier(type), identifier);
    QCOMPARE(TLString::fileTypeExtension(type), extension);
    // The comparison above would accept an empty string where null is expected.
    QCOMPARE(TLString::fileTypeExtension(type).isNull(), extension.isNull());
    QCOMPARE(TLString::fileTypeTag(type), tag);
    // A type has a description exactly when it has an identifier.
    QCOMPARE(TLString::fileTypeDescription(type).isEmpty(), identifier.isNull());
}

void TLStringFilesTest::osTypes_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<qint64>("code");
    // The first character lands in the highest byte: J, P, E, G are 0x4A, 0x50, 0x45, 0x47.
    QTest::newRow("quoted") << "'JPEG'" << qint64(0x4A504547);
    // Six characters are required but the last may be anything. The next row has only five and
    // gives 0.
    QTest::newRow("sixth character not examined") << "'JPEGx" << qint64(0x4A504547);
    QTest::newRow("closing apostrophe missing") << "'JPEG" << qint64(0);
    QTest::newRow("no apostrophe") << "xJPEGx" << qint64(0);
}

void TLStringFilesTest::osTypes()
{
    QFETCH(QString, string);
    QFETCH(qint64, code);
    QCOMPARE(TLString::OSType(string), code);
    // Both rows with a code use the same four letters, so one literal serves for the way back. A
    // row with another code would need its own expected string.
    if (code != 0)
        QCOMPARE(TLString::typeStringWithOSType(code), QStringLiteral("'JPEG'"));
    QVERIFY(TLString::typeStringWithOSType(0).isNull());
}

// The name must end in gif, in either case, before the contents count. A second frame that is cut
// short still makes the file animated.
void TLStringFilesTest::animatedGifs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("animated");
    QTest::newRow("two frames") << "a.gif" << gif(2) << true;
    QTest::newRow("one frame") << "a.gif" << gif(1) << false;
    QTest::newRow("upper-case extension") << "a.GIF" << gif(3) << true;
    QTest::newRow("not named gif") << "a.png" << gif(2) << false;
    QTest::newRow("truncated second frame") << "a.gif" << gif(2, true) << true;
    // Ten bytes are fewer than the 19 that `gif` writes ahead of the first frame, so there is no
    // frame to find.
    QTest::newRow("truncated header") << "a.gif" << gif(2).left(10) << false;
    QTest::newRow("not a gif") << "a.gif" << QByteArray("GIF87") << false;
}

void TLStringFilesTest::animatedGifs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, animated);
    QTemporaryDir folder;
    writeFile(folder.filePath(name), contents);
    QCOMPARE(TLString::isAnimatedGIFAtPath(folder.filePath(name)), animated);
}

// The starting path names a file, so its last component is dropped before counting steps: from
// "/a/b/file.txt" the walk begins in "/a/b", goes up once and down to "c/x.jpg". Relative paths
// without a common start give the other path unchanged, and an empty or identical path gives null.
void TLStringFilesTest::relativePaths_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("relative");
    QTest::newRow("sibling folder") << "/a/b/file.txt" << "/a/c/x.jpg" << "../c/x.jpg";
    QTest::newRow("below") << "/a/b/file.txt" << "/a/b/sub/x" << "./sub/x";
    QTest::newRow("up") << "/a/b/file.txt" << "/a" << "..";
    QTest::newRow("two up") << "/a/b/c/file.txt" << "/a/x" << "../../x";
    QTest::newRow("only the root shared") << "/a/file" << "/z/x" << "../z/x";
    QTest::newRow("relative, different start") << "a/b" << "c/d" << "c/d";
    QTest::newRow("empty other") << "/a/b" << "" << QString();
    QTest::newRow("same") << "/a/b" << "/a/b" << QString();
}

void TLStringFilesTest::relativePaths()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, relative);
    QCOMPARE(TLString::relativePathTo(from, to), relative);
    QCOMPARE(TLString::relativePathTo(from, to).isNull(), relative.isNull());
}

// Asking for a unique name also creates the item, which is what makes the answer a reservation. A
// number goes before the extension and rises until a name is free; a folder that does not exist
// gives null.
void TLStringFilesTest::uniqueNamesAreReserved()
{
    QTemporaryDir folder;
    QCOMPARE(TLString::uniqueNameForPath(QStringLiteral("photo.jpg"), folder.path()), QStringLiteral("photo.jpg"));
    // The first call made the file, so the name is taken from now on.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("photo.jpg"))));
    QCOMPARE(TLString::uniqueNameForPath(QStringLiteral("photo.jpg"), folder.path()), QStringLiteral("photo-1.jpg"));
    QCOMPARE(TLString::uniqueNameForPath(QStringLiteral("photo.jpg"), folder.path()), QStringLiteral("photo-2.jpg"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Folder")));
    QCOMPARE(TLString::uniqueNameForPath(QStringLiteral("Folder"), folder.path(), TLString::UniqueItem::Folder),
             QStringLiteral("Folder-1"));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Folder-1"))).isDir());
    QVERIFY(TLString::uniqueNameForPath(QStringLiteral("x"), folder.filePath(QStringLiteral("missing"))).isNull());

    // Racing callers never get the same name.
    QStringList names(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&names, &folder, i] { names[i] = TLString::uniqueNameForPath(QStringLiteral("race.txt"), folder.path()); });
    // All threads must be joined before `names` is read and before the folder they write to is
    // removed.
    for (std::thread &thread : threads)
        thread.join();
    names.removeDuplicates();
    QCOMPARE(names.size(), 8);
}

void TLStringFilesTest::numericCompare()
{
    // Digits compare as numbers, 9 before 10; character by character "img10" would come first.
    QVERIFY(TLString::localizedNumericCompare(QStringLiteral("img9.jpg"), QStringLiteral("img10.jpg")) < 0);
    QVERIFY(TLString::localizedNumericCompare(QStringLiteral("b"), QStringLiteral("a")) > 0);
    QCOMPARE(TLString::localizedNumericCompare(QStringLiteral("a"), QStringLiteral("a")), 0);
}

// This test writes to Pictures in the real home folder, because the expected text starts with the
// home folder's own name in place of its full path.
void TLStringFilesTest::displayPaths()
{
    const QString home = QDir::homePath();
    QDir(home).mkpath(QStringLiteral("Pictures"));
    const QString picture = home + QStringLiteral("/Pictures/x.jpg");
    writeFile(picture, "x");
    const QString user = QFileInfo(home).fileName();
    QCOMPARE(TLString::displayPath(picture), user + QStringLiteral("/Pictures/x.jpg"));
    QCOMPARE(TLString::displayStringForPath(picture),
             user + QStringLiteral("\u2002\u203A\u2002Pictures\u2002\u203A\u2002x.jpg"));
    // A system path is shown on the system volume; a missing one with the host given.
    QVERIFY(TLString::displayPath(QStringLiteral("/usr")).endsWith(QStringLiteral("/usr")));
    QVERIFY(!TLString::displayPath(QStringLiteral("/usr")).startsWith(QLatin1Char('/')));
    // The mount prefix "/media/alice" disappears and the path starts at the volume name, after the
    // host.
    QCOMPARE(TLString::displayPathWithHost(QStringLiteral("/media/alice/Disk/Photos/x.jpg"), QStringLiteral("nas")),
             QStringLiteral("nas\u2002\u25B8\u2002Disk/Photos/x.jpg"));
    // An existing local file ignores the host it is given.
    QVERIFY(!TLString::displayPathWithHost(picture, QStringLiteral("nas")).contains(QLatin1String("nas")));
    // Anything inside a volume's trash folder is shown as the trash alone, without host or file
    // name.
    QCOMPARE(TLString::displayPathWithHost(QStringLiteral("/media/u/Disk/.Trash-1000/files/x"), QStringLiteral("nas")),
             TLString::localizedNameForTrash());
    QCOMPARE(TLString::displayStringForDisplayPath(QStringLiteral("Disk/Folder/file")),
             QStringLiteral("Disk\u2002\u203A\u2002Folder\u2002\u203A\u2002file"));
}

void TLStringFilesTest::volumesOfLocalPaths()
{
    QTemporaryDir folder;
    QVERIFY(TLString::volumeOfPath(folder.path()) > 0);
    // The file "x" does not exist, yet its path resolves to the volume of its folder.
    QCOMPARE(TLString::volumeOfPath(folder.path()), TLString::volumeOfPath(folder.filePath(QStringLiteral("x"))));
    QVERIFY(TLString::hostNameForPath(folder.path()).isNull());
    QVERIFY(!TLString::isFilePathOnSharedVolume(folder.path()));
    // The name comes from the path alone, so no such disk has to be mounted. Paths outside the
    // mount folders take the name of the root volume.
    QCOMPARE(TLString::volumeNameForPath(QStringLiteral("/media/alice/Holiday Disk/x.jpg")), QStringLiteral("Holiday Disk"));
    QCOMPARE(TLString::volumeNameForPath(QStringLiteral("/run/media/alice/Stick/x.jpg")), QStringLiteral("Stick"));
    QCOMPARE(TLString::volumeNameForPath(QStringLiteral("/usr/share")), TLString::volumeNameForPath(QStringLiteral("/")));
    QVERIFY(!TLString::volumeNameForPath(QStringLiteral("/")).isEmpty());
}

void TLStringFilesTest::sizesOnDisk()
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("f")), QByteArray(10000, 'x'));
    // Only a lower bound is checked, as space on disk is usually handed out in blocks and may
    // exceed the 10000 bytes written.
    QVERIFY(TLString::sizeOfFileAtPath(folder.filePath(QStringLiteral("f"))) >= 10000);
    QCOMPARE(TLString::sizeOfFileAtPath(folder.path()), quint64(0));
    QCOMPARE(TLString::sizeOfFileAtPath(folder.filePath(QStringLiteral("missing"))), quint64(0));
    QVERIFY(TLString::isFolderPath(folder.path()));
    // Neither file exists, so visibility is decided by the leading dot of the name.
    QVERIFY(!TLString::isVisibleFilePath(folder.filePath(QStringLiteral(".hidden"))));
    QVERIFY(TLString::isVisibleFilePath(folder.filePath(QStringLiteral("missing"))));
}
