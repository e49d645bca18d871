/*
 * Checks TypeRegistry, which maps extensions, MIME types, four-character codes and files on disk
 * to type identifiers and answers which type conforms to which. The first three checks run over
 * rows from their _data slots; the last two look at the lists of readable types and at their use
 * from several threads. A lookup that finds nothing must return a null string, while a file that
 * exists but isn't recognised is still public.data.
 */
#include "tests/Platform/Types/TypeRegistryTest.h"

#include "Platform/Types/TypeRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using platform::TypeRegistry;

void TypeRegistryTest::conformance_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("conforms");
    QTest::newRow("itself") << "public.jpeg" << "public.jpeg" << true;
    QTest::newRow("jpeg is an image") << "public.jpeg" << "public.image" << true;
    // No direct parent is named here: the answer comes from following the parents upward through
    // public.image.
    QTest::newRow("transitively data") << "public.jpeg" << "public.data" << true;
    QTest::newRow("heic through heif") << "public.heic" << "public.image" << true;
    QTest::newRow("mp4 is a movie") << "public.mpeg-4" << "public.movie" << true;
    QTest::newRow("m4a is audio") << "public.mpeg-4-audio" << "public.audio" << true;
    // Together with the row above, this shows that a type can have several parents. A lookup that
    // follows just one of them would fail one of the two rows.
    QTest::newRow("m4a is also mpeg-4") << "public.mpeg-4-audio" << "public.movie" << true;
    QTest::newRow("audio is audiovisual") << "public.mp3" << "public.audiovisual-content" << true;
    QTest::newRow("pdf is no image") << "com.adobe.pdf" << "public.image" << false;
    QTest::newRow("gif is no movie") << "com.compuserve.gif" << "public.movie" << false;
    // Conformance runs from the special to the general type, never back.
    QTest::newRow("image is not jpeg") << "public.image" << "public.jpeg" << false;
    // An undeclared identifier conforms to nothing, not even to the root that the declared types
    // share.
    QTest::newRow("undeclared") << "org.example.thing" << "public.data" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TypeRegistryTest::conformance()
{
    QFETCH(QString, identifier);
    QFETCH(QString, parent);
    QFETCH(bool, conforms);
    QCOMPARE(TypeRegistry::conformsTo(identifier, parent), conforms);
}

void TypeRegistryTest::tagsLeadToIdentifiers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("extension") << "extension" << "jpeg" << "public.jpeg";
    QTest::newRow("extension upper case") << "extension" << "TIF" << "public.tiff";
    QTest::newRow("browser") << "extension" << "sshw" << "com.tessellaray.tessellaray.browser";
    QTest::newRow("unknown extension") << "extension" << "xyz" << QString();
    QTest::newRow("mime") << "mime" << "video/quicktime" << "com.apple.quicktime-movie";
    QTest::newRow("mime upper case") << "mime" << "IMAGE/PNG" << "public.png";
    QTest::newRow("code") << "code" << "MooV" << "com.apple.quicktime-movie";
    // Codes are four characters long and the trailing blank is part of the code, so the tag must
    // not be trimmed.
    QTest::newRow("code with space") << "code" << "PDF " << "com.adobe.pdf";
    QTest::newRow("unknown code") << "code" << "ABCD" << QString();
}

void TypeRegistryTest::tagsLeadToIdentifiers()
{
    QFETCH(QString, kind);
    QFETCH(QString, tag);
    QFETCH(QString, identifier);
    // Any kind other than "extension" and "mime" goes to the code lookup, so a misspelt kind in a
    // row would test the wrong function.
    const QString found = kind == QLatin1String("extension") ? TypeRegistry::identifierForExtension(tag)
                          : kind == QLatin1String("mime")    ? TypeRegistry::identifierForMimeType(tag)
                                                             : TypeRegistry::identifierForOSType(tag);
    QCOMPARE(found, identifier);
    // QString compares a null string equal to an empty one, so the comparison above can't tell
    // "not found" from an empty identifier.
    QCOMPARE(found.isNull(), identifier.isNull());
}

void TypeRegistryTest::identifierForFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("identifier");

    // A real PNG made by Qt's own encoder, so that the sniffing rows have a genuine signature to
    // recognise.
    QByteArray png;
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        png = bytes;
    }
    // The name decides first: these bytes are plain text, yet the result is JPEG.
    QTest::newRow("by extension, whatever the content") << "photo.jpg" << QByteArray("text") << "public.jpeg";
    QTest::newRow("no extension, sniffed") << "photo" << png << "public.png";
    QTest::newRow("no extension, unknown bytes") << "blob" << QByteArray("\x01\x02\x03\x04", 4) << "public.data";
    // Sniffing is kept for names without an extension. The content here is the same valid PNG as
    // above, but the unknown extension settles the matter.
    QTest::newRow("unknown extension is data") << "photo.xyz" << png << "public.data";
    // The leading dot marks a hidden file; taking "png" as its extension would return public.png.
    QTest::newRow("dot name has no extension") << ".png" << QByteArray("\x01\x02", 2) << "public.data";
}

void TypeRegistryTest::identifierForFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, identifier);
    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    QCOMPARE(TypeRegistry::identifierForFile(file.fileName()), identifier);
    // A folder is recognised by what it is on disk, before any question of extension or content.
    QCOMPARE(TypeRegistry::identifierForFile(folder.path()), TypeRegistry::folderType);
    // A missing path gives null rather than public.data, so callers can tell it from an
    // unrecognised file.
    QVERIFY(TypeRegistry::identifierForFile(folder.filePath(QStringLiteral("missing"))).isNull());
}

void TypeRegistryTest::movieTypesLeaveOutSpeexAndPlaylists()
{
    const QStringList all = TypeRegistry::readableMovieExtensions();
    const QStringList readable = TypeRegistry::readableMovieTypes();
    QVERIFY(all.contains(QStringLiteral("spx")));
    QVERIFY(!readable.contains(QStringLiteral("spx")));
    // Exactly one extension is held back, so spx is the sole difference in size; leaving out
    // another one has to change this number.
    QCOMPARE(readable.size(), all.size() - 1);
    for (const QString &playlist : {QStringLiteral("m3u"), QStringLiteral("m3u8"), QStringLiteral("pls")})
        QVERIFY2(!all.contains(playlist), qPrintable(playlist));
    QVERIFY(readable.contains(QStringLiteral("mov")));
    // GIF counts as readable here although com.compuserve.gif doesn't conform to public.movie, so
    // this list can't be derived from conformance alone.
    QVERIFY(readable.contains(QStringLiteral("gif")));
    // Windows Media playlists open their first local entry through the Windows Media companion.
    QVERIFY(readable.contains(QStringLiteral("asx")));
    // PDF is in the same position: it is no public.image, yet it belongs to the readable image
    // types.
    QVERIFY(TypeRegistry::readableImageTypes().contains(TypeRegistry::pdfType));
}

void TypeRegistryTest::tablesAreBuiltOnceAcrossThreads()
{
    // Under the sanitizers a race on first use would be reported; every thread must see the
    // same complete table.
    QList<QFuture<QStringList>> futures;
    // All eight calls are started before any result is awaited, which gives them the chance to
    // overlap.
    for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run([] { return TypeRegistry::readableImageTypes(); }));
    // result() blocks until its thread has finished, so no call outlives the test.
    for (QFuture<QStringList> &future : futures)
        QCOMPARE(future.result(), TypeRegistry::readableImageTypes());
}
