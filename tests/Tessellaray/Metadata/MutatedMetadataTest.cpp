/*
 * Feeds broken metadata to the code that turns it into display rows and checks that what comes out
 * is still well formed. One test damages two good dictionaries at random, the other takes fixed
 * cases with a known row count. Both end in the same chain, which builds the rows and passes them,
 * or the raw dictionary, on to the summaries, the copy text and the provider sets.
 */
#include "tests/Tessellaray/Metadata/MutatedMetadataTest.h"

#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataKinds.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace tl::test;

namespace {

using Map = QVariantMap;

// Wraps the text from the inside out in turns of map and list, starting with a map, so depth 2
// gives a list holding a map holding "bottom". An odd depth has a map on the outside, an even one
// above zero a list.
QVariant deeplyNested(int depth)
{
    QVariant value = QStringLiteral("bottom");
    for (int level = 0; level < depth; ++level)
        value = level % 2 ? QVariant(QVariantList{value}) : QVariant(Map{{QStringLiteral("{Deeper}"), value}});
    return value;
}

// Groups inside groups, far deeper than any metadata, with one value at the bottom.
Map nestedGroups(int depth)
{
    Map group{{QStringLiteral("Value"), QStringLiteral("x")}};
    for (int level = 0; level < depth; ++level)
        group = Map{{QStringLiteral("{Group}"), group}};
    return group;
}

// A value of the wrong kind for wherever it lands.
QVariant hostileValue(QRandomGenerator &random)
{
    // Draws 0 to 13, with 13 falling to the default, so a further case needs a higher bound too.
    switch (random.bounded(14)) {
    case 0:
        return QStringLiteral("not a number");
    case 1:
        return std::numeric_limits<double>::quiet_NaN();
    case 2:
        return random.bounded(2) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    case 3:
        // Finite, but so close to the largest double that multiplying by 60 overflows to infinity.
        return random.bounded(2) ? 1e308 : -1e308;
    case 4:
        // The smallest integer has no positive counterpart, so code that negates it overflows.
        return qint64(random.bounded(2) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    case 5:
        return qint64(random.bounded(-70000, 70000)); // codes no table knows
    case 6:
        return QVariantList{Map{{QStringLiteral("a"), QVariantList{qint64(1), Map()}}}, QStringLiteral("x")};
    case 7:
        return QVariantList();
    case 8:
        return Map();
    case 9: {
        // Coordinate texts broken in different places: signs without digits, no longitude, a comma
        // as decimal point, a number beyond the range of double.
        const char *const places[] = {"", "+", "+-", "++48.8", ".", "+48.8577", "48,2", "+1e400+2/", "NaN NaN", "+48.8577+/"};
        return QString::fromLatin1(places[random.bounded(int(std::size(places)))]);
    }
    case 10:
        return QDateTime();
    case 11:
        return QByteArray(random.bounded(64), '\xff');
    case 12:
        return deeplyNested(random.bounded(1, 40));
    default:
        // The upper bound is exclusive and lies below the surrogates, which begin at 0xD800, so
        // the text is odd but still valid UTF-16.
        return QString(random.bounded(1, 4000), QChar(random.bounded(1, 0xD7FF)));
    }
}

// Replaces, adds or removes one value somewhere in the dictionary or its groups.
void mutate(Map &metadata, QRandomGenerator &random, int depth = 0)
{
    const QStringList keys = metadata.keys();
    // An empty dictionary has no key to pick below, so it gains an entry; otherwise one call in
    // eight does this, and a key already there is overwritten.
    if (keys.isEmpty() || random.bounded(8) == 0) {
        const char *const names[] = {"Orientation", "ISO6709", "com.apple.quicktime.location.ISO6709", "Tracks", "Flash",
                                     "Latitude", "LatitudeRef", "DateStamp", "TimeStamp", "LensInfo", "ComponentsConfiguration",
                                     "ISOSpeedRatings", "Make", "Model", "DateTimeOriginal", "{GPS}", "{TIFF}", "Length", "FPS"};
        metadata.insert(QString::fromLatin1(names[random.bounded(int(std::size(names)))]), hostileValue(random));
        return;
    }
    const QString key = keys.at(random.bounded(int(keys.size())));
    // A reference into the dictionary: it is dead once the key is removed, so the removing branch
    // must not touch it afterwards.
    QVariant &value = metadata[key];
    // Descends into a group two times in three and at most three levels down; otherwise the
    // branches below treat the group like a plain value.
    if (value.typeId() == QMetaType::QVariantMap && depth < 3 && random.bounded(3) != 0) {
        // toMap returns a copy, so the changed group has to be stored again.
        Map group = value.toMap();
        mutate(group, random, depth + 1);
        value = group;
    } else if (key == QLatin1String("Tracks") && random.bounded(2)) {
        QVariantList tracks = value.toList();
        tracks.append(Map{{QStringLiteral("summary"), hostileValue(random)}, {QStringLiteral("type"), hostileValue(random)}});
        value = tracks;
    } else if (random.bounded(6) == 0) {
        metadata.remove(key);
    } else {
        value = hostileValue(random);
    }
}

// Every entry of a display list is a separator, a title or a row with a text. The camera
// summaries are shown whatever their text, so a make and model that clean away leave them
// empty.
void checkRows(const QVariantList &rows)
{
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        if (row.value(TLPropertyRow::name).toString() == TLPropertyRow::separatorName && !row.contains(TLPropertyRow::property))
            continue;
        QVERIFY(row.contains(TLPropertyRow::property));
        const QString key = row.value(TLPropertyRow::key).toString();
        // Track rows may be empty as well: their text is the summary, which mutate may have
        // replaced.
        if (!row.value(TLPropertyRow::isTrack).toBool() && key != QLatin1String("Device") && key != QLatin1String("Camera"))
            QVERIFY2(!row.value(TLPropertyRow::property).toString().isEmpty(), qPrintable(key));
    }
}

// The whole chain, as the window, the browser item and the copy command run it.
void runChain(const Map &metadata)
{
    const QVariantList rows = TLDocumentProperties::documentPropertiesFromMetadata(metadata);
    checkRows(rows);
    QVERIFY(!TLPropertyDictionary::stringWithDocumentProperties(rows).endsWith(u'\n'));
    // The results of these four calls are dropped; they only have to return, whatever the rows
    // hold.
    TLMetadataSummaries::cameraMetadataFromProperties(rows);
    TLMetadataSummaries::locationMetadataFromProperties(rows);
    TLMetadataSummaries::textualMetadataFromProperties(rows);
    TLMetadataSummaries::AVMetadataFromProperties(rows);

    FakeImageWindow window;
    window.rows = rows;
    FakeMovieWindow movie;
    movie.rows = rows;
    FakeBrowserItem picture = pictureItem();
    picture.stored = metadata;
    FakeBrowserItem clip = movieItem();
    clip.stored = metadata;
    const QStringList order = TLMetadataKinds::displayOrder();
    for (const TLMetadataProviders &providers :
         {TLMetadataProviderSets::forImageWindow(window), TLMetadataProviderSets::forMovieWindow(movie),
          TLMetadataProviderSets::forBrowserItem(picture), TLMetadataProviderSets::forBrowserItem(clip)}) {
        // The null check has to stand before kind(), which is called through the pointer.
        for (auto provider = providers.cbegin(); provider != providers.cend(); ++provider)
            QVERIFY(order.contains(provider.key()) && provider.value() && provider.value()->kind() == provider.key());
    }
}

} // namespace

void MutatedMetadataTest::mutatedDictionariesGiveRowsNeverACrash()
{
    // A fixed seed, so a failing round comes up again on the next run and can be found by its
    // number.
    QRandomGenerator random(20261215);
    const Map originals[] = {cameraJpegProperties(), movieMetadata()};
    for (int round = 0; round < 300; ++round) {
        // Even rounds start from the camera, odd ones from the movie. The copy detaches on its
        // first change, so the originals stay whole for later rounds.
        Map metadata = originals[round % 2];
        const int mutations = random.bounded(1, 8);
        for (int step = 0; step < mutations; ++step)
            mutate(metadata, random);
        runChain(metadata);
        // A failed QVERIFY returns from its helper alone, so the loop has to ask for the failure
        // itself to stop and name the round.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void MutatedMetadataTest::hostileValues_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<int>("rows"); // of the result, titles and blank rows included

    // A 10 MB caption is shown whole: it is one row, not a reason to fail.
    QTest::newRow("10 MB string") << Map{{"{IPTC}", Map{{"Caption/Abstract", QString(10 * 1024 * 1024, u'x')}}}} << 2;
    QTest::newRow("groups nested very deep") << nestedGroups(1000) << 0;
    // A title and one row: the whole nest counts as a single value.
    QTest::newRow("lists nested very deep") << Map{{"{X}", Map{{"Deep", deeplyNested(1000)}}}} << 2;
    // None of these entries is a dictionary and none gives a row, while Tracks as plain text in
    // the next case gives one.
    QTest::newRow("tracks of the wrong kind") << Map{{"Tracks", QVariantList{QStringLiteral("x"), qint64(3), QVariantList{}}}} << 0;
    QTest::newRow("tracks as text") << Map{{"Tracks", QStringLiteral("1")}} << 1;
    QTest::newRow("GPS of texts") << Map{{"{GPS}", Map{{"Latitude", "north"}, {"LatitudeRef", qint64(7)}, {"Longitude", Map()}}}}
                                  << 2;
}

void MutatedMetadataTest::hostileValues()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(int, rows);
    // The count comes first; a mismatch ends the test before the chain runs.
    QCOMPARE(TLDocumentProperties::documentPropertiesFromMetadata(metadata).size(), rows);
    runChain(metadata);
}
