/*
 * Checks which files a TLOpenTypes filter lets through, by type code, label and rating, along with
 * the type tables and the stored form of a filter. The first slot fills a shared folder with small
 * files, and the candidate tests pick from it by name. A filter is built from a code, narrowed by
 * setters and then asked about a path, either reading the file's details itself or taking them
 * from the caller. Later tests turn filters into dictionaries and back.
 */
#include "tests/Tessellaray/Core/TLOpenTypesTest.h"

#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QImage>
#include <QTest>

namespace {

// Builds the fixed beginning once, one block per frame, and then the closing byte. The files
// differ just in the number of frames, so gif(1) is a still image and gif(3) an animation.
QByteArray gif(int frames)
{
    QByteArray bytes = QByteArray::fromHex("47494638396101000100800000ffffff000000");
    for (int i = 0; i < frames; ++i)
        bytes += QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return bytes + char(0x3b);
}

} // namespace

void TLOpenTypesTest::initTestCase()
{
    using tl::test::makeFile;
    // QtTest runs this slot once, before the tests. The rows of candidatesByTypeSet refer to these
    // names, with the exception of missing.png, which must not be created here.
    makeFile(m_folder.filePath(QStringLiteral("still.png")));
    makeFile(m_folder.filePath(QStringLiteral("still.gif")), gif(1));
    makeFile(m_folder.filePath(QStringLiteral("anim.gif")), gif(3));
    makeFile(m_folder.filePath(QStringLiteral("clip.mov")));
    makeFile(m_folder.filePath(QStringLiteral("song.mp3")));
    makeFile(m_folder.filePath(QStringLiteral("doc.pdf")));
    makeFile(m_folder.filePath(QStringLiteral("trip.brsr")));
    makeFile(m_folder.filePath(QStringLiteral("notes.txt")));
}

void TLOpenTypesTest::candidatesByTypeSet_data()
{
    QTest::addColumn<QString>("name");
    // A string of digits, one for each accepting code. The blanks only line up the columns and do
    // not matter to the lookup.
    QTest::addColumn<QString>("acceptingCodes");
    // For each file, the codes 0 to 8 that accept it.
    QTest::newRow("png") << "still.png" << "01 2  6";
    QTest::newRow("still gif") << "still.gif" << "012   6";
    // The frames decide for a GIF: an animation moves from code 2 to code 3, though the extension
    // is the same.
    QTest::newRow("animated gif") << "anim.gif" << "01 3  6";
    QTest::newRow("movie") << "clip.mov" << "01 34 6";
    QTest::newRow("audio") << "song.mp3" << "01 3 5";
    QTest::newRow("pdf is only an image") << "doc.pdf" << "012   6";
    QTest::newRow("browser") << "trip.brsr" << "0";
    QTest::newRow("text") << "notes.txt" << "";
    // A path with no file is refused by all codes, even though its extension is that of an image.
    QTest::newRow("missing") << "missing.png" << "";
}

void TLOpenTypesTest::candidatesByTypeSet()
{
    QFETCH(QString, name);
    QFETCH(QString, acceptingCodes);
    const QString path = m_folder.filePath(name);
    // No row lists 7 or 8, so the loop also checks that code 7 without chosen types and code 8
    // accept nothing.
    for (int code = 0; code <= 8; ++code) {
        const bool expected = acceptingCodes.contains(QString::number(code));
        QVERIFY2(TLOpenTypes(code).isCandidateAtPath(path) == expected, qPrintable(QString::number(code)));
    }
    // Code 7 accepts the chosen types only.
    TLOpenTypes custom(7);
    QVERIFY(!custom.isCandidateAtPath(path));
    // Types can be given as an extension or as a quoted four-character code; the second one
    // matches clip.mov. Text files, which the other codes refuse, get in this way.
    custom.setFilteredTypes(QStringList{QStringLiteral("txt"), QStringLiteral("'MooV'")});
    QCOMPARE(custom.isCandidateAtPath(path), name == QLatin1String("notes.txt") || name == QLatin1String("clip.mov"));
}

void TLOpenTypesTest::candidatesByLabelAndRating_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("rating");
    // Bit 31 (2147483648) switches the label filter on, and bit n lets label n through. Red is
    // label 6, so asking for it is 2147483648 + 64.
    QTest::addColumn<qint64>("labels");
    QTest::addColumn<int>("minimumRating");
    QTest::addColumn<bool>("candidate");
    QTest::newRow("no filters") << 0 << 0 << qint64(0) << 0 << true;
    // Bit 6 asks for red, but without bit 31 it has no effect and an unlabelled file passes.
    QTest::newRow("label bits without the switch") << 0 << 0 << qint64(1 << 6) << 0 << true;
    // Switched on with no label bit set, the filter has nothing it could accept.
    QTest::newRow("switch alone refuses all") << 6 << 0 << qint64(2147483648) << 0 << false;
    QTest::newRow("switch alone refuses unlabelled") << 0 << 0 << qint64(2147483648) << 0 << false;
    // Bit 0 stands for files without a label, in line with the label value 0.
    QTest::newRow("bit 0 takes unlabelled") << 0 << 0 << qint64(2147483648 | 1) << 0 << true;
    QTest::newRow("bit 0 refuses red") << 6 << 0 << qint64(2147483648 | 1) << 0 << false;
    QTest::newRow("red wanted") << 6 << 0 << qint64(2147483648 | (1 << 6)) << 0 << true;
    QTest::newRow("rated as high as asked") << 0 << 3 << qint64(0) << 3 << true;
    QTest::newRow("rated lower") << 0 << 2 << qint64(0) << 3 << false;
    // Both conditions have to hold: bit 2 matches label 2, and rating 5 is at least 4.
    QTest::newRow("both") << 2 << 5 << qint64(2147483648 | (1 << 2)) << 4 << true;
}

void TLOpenTypesTest::candidatesByLabelAndRating()
{
    QFETCH(int, label);
    QFETCH(int, rating);
    QFETCH(qint64, labels);
    QFETCH(int, minimumRating);
    QFETCH(bool, candidate);
    // The row's name is part of the file name, so each row has its own file and finds no label or
    // rating from an earlier one.
    const QString path = tl::test::makeFile(m_folder.filePath(QStringLiteral("rated/") + QTest::currentDataTag() + QStringLiteral(".jpg")));
    TL_REQUIRE_ATTRIBUTES(path);
    if (label != 0)
        QCOMPARE(TLTagCollection().applyLabel(label, path), 1);
    QVERIFY(TLRating::setRating(rating, path));
    // Code 2 accepts images, and the files are named .jpg, so the type passes and the outcome
    // depends on label and rating alone.
    TLOpenTypes filter(2);
    filter.setLabels(labels);
    filter.setMinimumRating(qint8(minimumRating));
    QCOMPARE(filter.isCandidateAtPath(path), candidate);
    // This form is handed the type, label and rating, while the call before reads them from the
    // file. Both must agree.
    QCOMPARE(filter.isCandidateAtPath(path, QStringLiteral("public.jpeg"), label, rating), candidate);
}

void TLOpenTypesTest::candidatesWithKnownValues()
{
    TLOpenTypes images(2);
    // The given identifier is trusted; generic data without an extension is looked into.
    QVERIFY(images.isCandidateAtPath(m_folder.filePath(QStringLiteral("clip.mov")), QStringLiteral("public.png"), 0, 0));
    const QString png = m_folder.filePath(QStringLiteral("picture"));
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The format has to be named because the path has no extension from which Qt could derive it.
    QVERIFY(image.save(png, "PNG"));
    QVERIFY(images.isCandidateAtPath(png, QStringLiteral("public.data"), 0, 0));
    QVERIFY(images.isCandidateAtPath(png, QString(), 0, 0));
    // Generic data with an extension is judged by that extension, and txt is not an image.
    QVERIFY(!images.isCandidateAtPath(m_folder.filePath(QStringLiteral("notes.txt")), QStringLiteral("public.data"), 0, 0));
    // The GIF rule reads the file even with a known identifier.
    QVERIFY(!images.isCandidateAtPath(m_folder.filePath(QStringLiteral("anim.gif")), QStringLiteral("com.compuserve.gif"), 0, 0));
}

void TLOpenTypesTest::typeTables()
{
    // Codes outside the known range give an empty list and not an error; code 7 gives one too as
    // long as no types are supplied.
    QVERIFY(TLOpenTypes::identifiersForTypes(8, std::nullopt).isEmpty());
    QVERIFY(TLOpenTypes::identifiersForTypes(-1, std::nullopt).isEmpty());
    QVERIFY(TLOpenTypes::identifiersForTypes(7, std::nullopt).isEmpty());
    const QStringList all = TLOpenTypes::identifiersForTypes(0, std::nullopt);
    QCOMPARE(all.first(), TLOpenTypes::browserType);
    // Guards against duplicates in the combined list, since GIF files can be accepted both as
    // images and as movies.
    QCOMPARE(all.count(QStringLiteral("com.compuserve.gif")), 1);
    // Both spellings of JPEG lead to one identifier that is listed once, the unknown name is
    // dropped, and the order of the input is kept.
    QCOMPARE(TLOpenTypes::identifiersForTypes(7, QStringList{QStringLiteral("jpg"), QStringLiteral("JPEG"),
                                                             QStringLiteral("nonsense"), QStringLiteral("pdf")}),
             (QStringList{QStringLiteral("public.jpeg"), QStringLiteral("com.adobe.pdf")}));
    QVERIFY(TLOpenTypes::supportedAudioTypes().contains(QStringLiteral("mp3")));
    QVERIFY(TLOpenTypes::supportedAudioTypes().contains(QStringLiteral("m4a")));
    QVERIFY(!TLOpenTypes::supportedVideoTypes().contains(QStringLiteral("m4a")));
    QVERIFY(TLOpenTypes::supportedVideoTypes().contains(QStringLiteral("mov")));
    // The list of video types leaves GIF out, even though code 3 accepts an animated one.
    QVERIFY(!TLOpenTypes::supportedVideoTypes().contains(QStringLiteral("gif")));
    QVERIFY(TLOpenTypes::isMovieType(QStringLiteral("MOV")));
    QVERIFY(!TLOpenTypes::isMovieType(QStringLiteral("mp3")));
    QVERIFY(TLOpenTypes::isImageType(QStringLiteral("public.heic")));

    const QList<QVariantMap> images = TLOpenTypes::imageDisplayTypes();
    QVERIFY(!images.isEmpty());
    // Compares neighbours, starting at the second entry, to show that the list is sorted by
    // extension without regard to case. Equal extensions are allowed.
    for (qsizetype i = 1; i < images.size(); ++i)
        QVERIFY(images.at(i - 1).value(QStringLiteral("extension")).toString().compare(
                    images.at(i).value(QStringLiteral("extension")).toString(), Qt::CaseInsensitive) <= 0);
    QVERIFY(images.contains(QVariantMap{{QStringLiteral("extension"), QStringLiteral("jpg")},
                                        {QStringLiteral("description"), QStringLiteral("JPEG image")}}));
    QVERIFY(TLOpenTypes(2).validExtensions().contains(QStringLiteral("jpeg")));
}

void TLOpenTypesTest::supertypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("supertype");
    QTest::newRow("browser") << "com.tessellaray.tessellaray.browser" << "Browser";
    QTest::newRow("image extension") << "png" << "Image";
    // GIF is reported as an image whatever its frames, because there is only a type name here and
    // no file to read.
    QTest::newRow("gif is an image first") << "gif" << "Image";
    QTest::newRow("audio") << "MP3" << "Sound";
    QTest::newRow("video") << "mkv" << "Video";
    // The same kind of file is Video when named by extension, but an identifier is not looked up
    // among the video types.
    QTest::newRow("video by identifier only") << "com.apple.quicktime-movie" << "Unknown";
    QTest::newRow("unknown") << "xyz" << "Unknown";
}

void TLOpenTypesTest::supertypes()
{
    QFETCH(QString, type);
    QFETCH(QString, supertype);
    QCOMPARE(TLOpenTypes::supertypeForType(type), supertype);
}

void TLOpenTypesTest::storedFormRoundTrips()
{
    TLOpenTypes custom(7);
    custom.setFilteredTypes(QStringList{QStringLiteral("jpg"), QStringLiteral("mov")});
    // Bit 31 and bit 2, so the value does not fit a signed 32-bit integer and the round trip also
    // checks that it is not cut.
    custom.setLabels(2147483648 | 4);
    custom.setMinimumRating(3);
    const TLOpenTypes read = TLOpenTypes::openTypesWithDictionary(custom.dictionary());
    QVERIFY(read.isEqualToOpenTypes(custom));
    QCOMPARE(read.identifiers(), (QStringList{QStringLiteral("public.jpeg"), QStringLiteral("com.apple.quicktime-movie")}));

    // An empty dictionary gives code 1. Custom types that were never set leave no entry in the
    // stored form.
    const TLOpenTypes plain = TLOpenTypes::openTypesWithDictionary({});
    QCOMPARE(plain.types(), qint64(1));
    QVERIFY(!plain.dictionary().contains(QStringLiteral("filteredTypes")));
    QVERIFY(!plain.isEqualToOpenTypes(custom));
    // Custom types count only for code 7.
    TLOpenTypes images(2);
    TLOpenTypes imagesWithTypes(2);
    imagesWithTypes.setFilteredTypes(QStringList{QStringLiteral("png")});
    // The chosen types stay in the object but are ignored here, both in the comparison and in the
    // list of identifiers.
    QVERIFY(images.isEqualToOpenTypes(imagesWithTypes));
    QCOMPARE(imagesWithTypes.identifiers(), images.identifiers());
    // Damaged stored values read as numbers where they can.
    const TLOpenTypes damaged = TLOpenTypes::openTypesWithDictionary(
        {{QStringLiteral("types"), QStringLiteral("x")}, {QStringLiteral("filteredTypes"), QVariantList{1, QStringLiteral("gif")}}});
    // Text that is no number reads as code 0, unlike a missing entry, which gives 1.
    QCOMPARE(damaged.types(), qint64(0));
    // The number in the list is dropped and the text kept, so one bad entry does not cost the
    // others.
    QCOMPARE(damaged.filteredTypes(), std::optional<QStringList>(QStringList{QStringLiteral("gif")}));
}

void TLOpenTypesTest::labelFilterSwitch()
{
    TLOpenTypes filter;
    // The value is 2147483648 + 4: the switch together with the bit for label 2.
    filter.setLabels(2147483652);
    QVERIFY(filter.filterByLabels());
    filter.setFilterByLabels(false);
    // Switching off clears bit 31 alone. The chosen label stays, so switching on again restores
    // the first value.
    QCOMPARE(filter.labels(), qint64(4));
    filter.setFilterByLabels(true);
    QCOMPARE(filter.labels(), qint64(2147483652));
    // Only the low 32 bits count for the switch.
    filter.setLabels(qint64(1) << 40);
    QVERIFY(!filter.filterByLabels());
}
