/*
 * Checks how values are stored in a file's extended attributes and how desktop attributes are
 * turned into notes and index values. Each test makes a fresh file in its own temporary folder, so
 * attributes cannot carry over between tests or rows. Raw bytes go in through setMetadata and come
 * back either unchanged through metadataForKey or translated by the two Spotlight functions.
 */
#include "tests/Tessellaray/Core/TLMetadataTest.h"

#include "Tessellaray/Source/Core/TLMetadata.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>

void TLMetadataTest::readsWritesAndRemovesRawBytes()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    const QString key = QStringLiteral("com.tessellaray.Tessellaray.BrowserState");

    // An attribute that was never written reads as no value, and removing it reports failure.
    QVERIFY(!TLMetadata::metadataForKey(key, path).has_value());
    QVERIFY(!TLMetadata::removeMetadataForKey(key, path));
    // An empty value is still a value: after this write the attribute exists, unlike in the two
    // checks before.
    QVERIFY(TLMetadata::setMetadata(QByteArray(""), key, path));
    QCOMPARE(TLMetadata::metadataForKey(key, path), std::optional<QByteArray>(QByteArray("")));
    // The explicit length is needed because the first byte is zero, where a plain C string would
    // end. All three bytes have to come back.
    QVERIFY(TLMetadata::setMetadata(QByteArray("\0\1\2", 3), key, path));
    QCOMPARE(TLMetadata::metadataForKey(key, path), std::optional<QByteArray>(QByteArray("\0\1\2", 3)));
    QVERIFY(TLMetadata::removeMetadataForKey(key, path));
    QVERIFY(!TLMetadata::metadataForKey(key, path).has_value());
    // Writing does not create the file: a path with nothing there makes the call fail.
    QVERIFY(!TLMetadata::setMetadata(QByteArray("x"), key, folder.filePath(QStringLiteral("missing"))));
    QVERIFY(!TLMetadata::metadataForKey(key, QString()).has_value());
}

void TLMetadataTest::tooLargeValuesFailAndAreLogged()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    // The expected message must be announced before the call that logs it, and QtTest fails the
    // test if it does not appear. The number in it is the size of the rejected value.
    QTest::ignoreMessage(QtWarningMsg, "The data size of the extended attribute is too large. (70000)");
    QVERIFY(!TLMetadata::setMetadata(QByteArray(70000, 'x'), QStringLiteral("big"), path));
    // Other failures are not logged (an unlogged warning would fail the test).
    QVERIFY(!TLMetadata::setMetadata(QByteArray("x"), QStringLiteral("big"), folder.filePath(QStringLiteral("missing"))));
}

void TLMetadataTest::notesFromDesktopAttributes_data()
{
    // A null byte array means that the attribute is not written at all, which is different from
    // writing an empty one.
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("notes"); // null: no notes at all
    QTest::newRow("neither") << QByteArray() << QByteArray() << QString();
    QTest::newRow("comment only") << QByteArray() << QByteArray("Harbour at dusk") << QStringLiteral("Harbour at dusk");
    // The two carriage returns separate the source line from the comment, so they are left out
    // when there is no comment to follow.
    QTest::newRow("origin only, no trailing returns")
        << QByteArray("https://example.org/a.jpg") << QByteArray() << QStringLiteral("Source: https://example.org/a.jpg");
    QTest::newRow("both") << QByteArray("https://example.org/a.jpg") << QByteArray("Harbour")
                          << QStringLiteral("Source: https://example.org/a.jpg\r\rHarbour");
}

void TLMetadataTest::notesFromDesktopAttributes()
{
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, comment);
    QFETCH(QString, notes);
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    if (!origin.isNull())
        QVERIFY(TLMetadata::setMetadata(origin, QStringLiteral("xdg.origin.url"), path));
    if (!comment.isNull())
        QVERIFY(TLMetadata::setMetadata(comment, QStringLiteral("xdg.comment"), path));
    // Authors and keywords have no place on this desktop: other attributes never leak in.
    QVERIFY(TLMetadata::setMetadata("x", QStringLiteral("xdg.tags"), path));

    const std::optional<QVariantMap> attributes = TLMetadata::normalizedSpotlightAttributesAtPath(path);
    // A null string marks the row without notes. There the function must return no map at all, not
    // a map with empty notes.
    if (notes.isNull()) {
        QVERIFY(!attributes.has_value());
        return;
    }
    QVERIFY(attributes.has_value());
    // Comparing the whole map, and not just its notes entry, is what proves that xdg.tags adds no
    // key.
    QCOMPARE(*attributes, (QVariantMap{{QStringLiteral("notes"), notes}}));
}

void TLMetadataTest::oneAttributeByItsIndexName()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    // Callers ask by these index names, while the values lie in the file under xdg.origin.url and
    // xdg.comment.
    const QString origin = QStringLiteral("kMDItemWhereFroms");
    const QString description = QStringLiteral("kMDItemDescription");
    QVERIFY(!TLMetadata::spotlightAttribute(origin, path).isValid());
    QVERIFY(!TLMetadata::spotlightAttribute(description, path).isValid());

    QVERIFY(TLMetadata::setMetadata("https://example.org/a.jpg", QStringLiteral("xdg.origin.url"), path));
    QVERIFY(TLMetadata::setMetadata("Harbour", QStringLiteral("xdg.comment"), path));
    QVERIFY(TLMetadata::setMetadata("x", QStringLiteral("xdg.tags"), path));
    // The origin comes back as a list even when it holds a single address, whereas the description
    // is a plain string.
    QCOMPARE(TLMetadata::spotlightAttribute(origin, path), QVariant(QStringList{QStringLiteral("https://example.org/a.jpg")}));
    QCOMPARE(TLMetadata::spotlightAttribute(description, path), QVariant(QStringLiteral("Harbour")));
    // Names without a counterpart give an invalid value. That includes xdg.comment, although an
    // attribute of that name is set on the file: the function takes index names and not raw
    // attribute names.
    for (const char *name : {"kMDItemAuthors", "kMDItemKeywords", "xdg.comment", ""})
        QVERIFY2(!TLMetadata::spotlightAttribute(QString::fromLatin1(name), path).isValid(), name);
    QVERIFY(!TLMetadata::spotlightAttribute(description, QString()).isValid());
}
