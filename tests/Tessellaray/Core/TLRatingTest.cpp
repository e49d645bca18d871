#include "tests/Tessellaray/Core/TLRatingTest.h"

#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

void TLRatingTest::roundTripsOnRealFiles()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("photo.jpg")));
    TL_REQUIRE_ATTRIBUTES(path);
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(0));
    QVERIFY(TLRating::setRating(3, path));
    QCOMPARE(TLMetadata::metadataForKey(TLRating::attributeName, path), std::optional<QByteArray>("3"));
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(3));
    QVERIFY(TLRating::setRating(0, path));
    QVERIFY(!TLMetadata::metadataForKey(TLRating::attributeName, path).has_value());
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(0));
    // Clearing an unrated file succeeds: it is unrated as asked.
    QVERIFY(TLRating::setRating(0, path));
}

void TLRatingTest::readsStoredText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("rating");
    QTest::newRow("digit") << QByteArray("5") << 5;
    QTest::newRow("out of range kept") << QByteArray("12") << 12;
    QTest::newRow("trailing text") << QByteArray("4 stars") << 4;
    QTest::newRow("leading space") << QByteArray(" 2") << 2;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("wraps to 8 bits") << QByteArray("300") << 44;
    QTest::newRow("huge saturates, then wraps") << QByteArray("99999999999") << -1;
    QTest::newRow("not a number") << QByteArray("abc") << 0;
    QTest::newRow("binary") << QByteArray("\xff\x00\x01", 3) << 0;
}

void TLRatingTest::readsStoredText()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, rating);
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    QVERIFY(TLMetadata::setMetadata(stored, TLRating::attributeName, path));
    QCOMPARE(int(TLRating::ratingForFileAtPath(path)), rating);
}

void TLRatingTest::reportsFailedWrites()
{
    QTemporaryDir folder;
    QVERIFY(!TLRating::setRating(3, QString()));
    QVERIFY(!TLRating::setRating(3, folder.filePath(QStringLiteral("missing"))));
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    // A write the file system refuses is reported, not taken for success: a named pipe is
    // writable but can carry no user attributes.
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!TLRating::setRating(3, pipe));

    if (::geteuid() == 0)
        QSKIP("root may write read-only files");
    TLRating::setRating(2, path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(!TLRating::setRating(4, path));
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(2));
}
