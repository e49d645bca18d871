/*
 * Builds resource forks in memory and checks that the JPEG streams in their pictures are found.
 * The path runs from a file or raw bytes to TLResourceFork, which looks a resource up by type and
 * number, and on to TLLegacyPicture, which cuts the JPEG out. The fork tests share catalogFork(),
 * and damagedForks_data() changes bytes of it at computed positions, so the two must be changed
 * together.
 */
#include "tests/Tessellaray/Browser/Reader/TLLegacyPictureTest.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Tessellaray/Source/Browser/Reader/TLLegacyPicture.h"
#include "Tessellaray/Source/Browser/Reader/TLResourceFork.h"
#include "tests/Tessellaray/Browser/Reader/ResourceForkWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ResourceForkWriter;

namespace {

const QByteArray wrappedJpeg("\xFF\xD8\xFF\xE0 body \xFF\xD9", 12);

// A write that stores fewer bytes than given counts as a failure too.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A catalog's fork: the preview note names picture 300; entry 2 has a picture.
QByteArray catalogFork()
{
    // Entry n has its picture under number 1000 + n, so entry 2 is 1002. The order counts as well:
    // damagedForks_data() expects picture 300 to be the second reference.
    return fork({{previewNoteType, 0, previewNote(300)},
                 {pictType, 300, pict(wrappedJpeg)},
                 {pictType, 1002, pict(QByteArray("\xFF\xD8\xFF\xE0 two \xFF\xD9", 11))}});
}

} // namespace

void TLLegacyPictureTest::jpegInsidePictures_data()
{
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QByteArray>("jpeg");
    QTest::newRow("wrapped") << pict(wrappedJpeg) << wrappedJpeg;
    // The last end marker counts: a stream with an embedded thumbnail stays whole.
    const QByteArray nested("\xFF\xD8\xFF\xE0 a \xFF\xD9 b \xFF\xD9", 14);
    QTest::newRow("last end marker") << QByteArray("xx").append(nested).append("yy") << nested;
    QTest::newRow("end before start") << QByteArray("\xFF\xD9 \xFF\xD8\xFF\xE0 tail", 12) << QByteArray();
    // The start is matched on four bytes, FF D8 FF E0, so a stream that opens with FF D8 FF E1
    // gives nothing.
    QTest::newRow("no start") << QByteArray("\xFF\xD8\xFF\xE1 exif \xFF\xD9", 12) << QByteArray();
    QTest::newRow("no end") << QByteArray("\xFF\xD8\xFF\xE0 cut", 8) << QByteArray();
    QTest::newRow("too short") << QByteArray("\xFF\xD8\xFF\xE0", 4) << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TLLegacyPictureTest::jpegInsidePictures()
{
    QFETCH(QByteArray, pict);
    QFETCH(QByteArray, jpeg);
    QCOMPARE(TLLegacyPicture::jpegDataInPICTData(pict), jpeg);
}

void TLLegacyPictureTest::forkBesideTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Album.sshw"));
    QVERIFY(writeFile(path, "sNAP"));
    QVERIFY(!TLResourceFork::forFile(path));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("._Album.sshw")), appleDouble(catalogFork())));
    const std::optional<TLResourceFork> found = TLResourceFork::forFile(path);
    QVERIFY(found);
    QCOMPARE(TLLegacyPicture::previewJPEG(*found), wrappedJpeg);
    QCOMPARE(TLLegacyPicture::entryThumbnailJPEG(*found, 2), QByteArray("\xFF\xD8\xFF\xE0 two \xFF\xD9", 11));
    QVERIFY(TLLegacyPicture::entryThumbnailJPEG(*found, 1).isNull());
    // Entry 40000 would need number 41000, above the 32767 that a signed 16-bit resource number
    // can reach.
    QVERIFY(TLLegacyPicture::entryThumbnailJPEG(*found, 40000).isNull());
    QVERIFY(found->resource(pictType, 301).isNull());
}

void TLLegacyPictureTest::forkInTheAttribute()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Album.sshw"));
    QVERIFY(writeFile(path, "sNAP"));
    // The attribute holds the bare fork, without the AppleDouble wrapping that the companion file
    // needs.
    if (!platform::ExtendedAttributes::write(path, QStringLiteral("com.apple.ResourceFork"), catalogFork()))
        QSKIP("the file system keeps no user attributes");
    const std::optional<TLResourceFork> found = TLResourceFork::forFile(path);
    QVERIFY(found);
    QCOMPARE(TLLegacyPicture::previewJPEG(*found), wrappedJpeg);
}

void TLLegacyPictureTest::damagedForks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    const QByteArray good = catalogFork();
    // The map is the last 82 bytes: 28 of head, the type list (2 + 2 * 8), 3 references of 12.
    const qsizetype map = good.size() - 82;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut map") << good.left(good.size() - 10) << false;
    // In the map, 28 + 18 + 12 is the start of the second reference and 5 more is the high byte of
    // its three-byte data offset. With 0x7F there the offset is above eight million.
    QByteArray pastData = good;
    // The preview picture's (second reference) data offset points past the fork.
    pastData[map + 28 + 18 + 12 + 5] = char(0x7F);
    QTest::newRow("resource past the end") << pastData << true;
    // The count is stored as one less than the number of types. Two types are stored as 0x0001,
    // and the new high byte makes that 0x7F01, a claim of 32514 types.
    QByteArray typeCount = good;
    typeCount[map + 28] = char(0x7F);
    QTest::newRow("type count past the map") << typeCount << true;
    // The type list starts 28 bytes, 0x001C, into the map. With the new high byte this reads
    // 0x7F1C, or 32540, in a map of 82 bytes.
    QByteArray typeListOffset = good;
    typeListOffset[map + 24] = char(0x7F);
    QTest::newRow("type list past the map") << typeListOffset << true;
}

void TLLegacyPictureTest::damagedForks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    const std::optional<TLResourceFork> found = TLResourceFork::fromData(bytes);
    QCOMPARE(found.has_value(), opens);
    if (found) {
        QVERIFY(TLLegacyPicture::previewJPEG(*found).isNull());
        // The same picture is found in an undamaged fork, so the null preview above comes from the
        // damage and not from the fixture.
        QVERIFY(!TLResourceFork::fromData(catalogFork()).value().resource(pictType, 300).isNull());
    }
}
