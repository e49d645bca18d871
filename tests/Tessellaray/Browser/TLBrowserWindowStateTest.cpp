/*
 * Checks how the state of a browser window is split over two extended attributes of a file and
 * joined again on reading: a plain dictionary in one, the search text or filter, gzip-compressed,
 * in the other. The tests write through writeToFile, or put raw bytes in place with TLMetadata to
 * stand for damaged or older contents, and then look at both the attributes and what readFromFile
 * makes of them. Each test works on a file in a temporary folder of its own, so no attribute
 * carries over to the next.
 */
#include "tests/Tessellaray/Browser/TLBrowserWindowStateTest.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLSerializer.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using State = TLBrowserWindowState;

namespace {

// Holds no search text, filter or selection, so a state made from it alone needs no filter
// attribute. Its false values and the criterion of -1 matter: they are real values that must come
// back as such, not as absent ones.
QVariantMap sampleState()
{
    return {{State::topLeftKey, QStringLiteral("{10, 700}")}, {State::contentSizeKey, QStringLiteral("{640, 480}")},
            {State::thumbSizeKey, qint64(192)},                {State::displayModeKey, qint64(2)},
            {State::sortCriterionKey, qint64(-1)},             {State::sortAscendingKey, true},
            {State::restoreStatesKey, false},                  {State::fullScreenKey, false},
            {State::scrollPointKey, QStringLiteral("{0, 300}")}};
}

} // namespace

void TLBrowserWindowStateTest::searchAndFilterLiveInTheCompressedAttribute()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    // Planted so that the write below has something to remove: a successful write takes the legacy
    // attribute away.
    QVERIFY(TLMetadata::setMetadata(QByteArray("old"), State::legacyFilterAttribute, path));

    State state = State::fromMap(sampleState());
    state.searchText = QStringLiteral("harbour");
    QVERIFY(State::writeToFile(state, path));

    // The attributes hold the dictionaries they always held, under the same keys.
    QVERIFY(!TLMetadata::metadataForKey(State::legacyFilterAttribute, path));
    const QVariantMap stored = TLSerializer::propertyListFromData(*TLMetadata::metadataForKey(State::stateAttribute, path)).toMap();
    // An exact match shows two things: the search text did not go into the plain dictionary as
    // well, and keys whose value is false are written out, not skipped.
    QCOMPARE(stored, sampleState());
    const std::optional<QByteArray> filter = TLMetadata::metadataForKey(State::filterAttribute, path);
    QVERIFY(filter);
    QCOMPARE(TLSerializer::propertyListFromData(TLData::dataDecompressedWithGZIP(*filter)).toMap(),
             (QVariantMap{{State::searchTextKey, QStringLiteral("harbour")}}));
    // Reading joins the two attributes, so the search text is back beside the fields of the
    // dictionary.
    QCOMPARE(State::readFromFile(path), std::optional<State>(state));
}

void TLBrowserWindowStateTest::stateWithoutFilterRemovesTheFilterAttribute()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    State filtered = State::fromMap(sampleState());
    filtered.filter = QStringLiteral("parentFolder ==[c] \"Trips\"");
    QVERIFY(State::writeToFile(filtered, path));
    QVERIFY(TLMetadata::metadataForKey(State::filterAttribute, path));
    QCOMPARE(State::readFromFile(path), std::optional<State>(filtered));

    // The second write goes to the same file. If the old filter attribute stayed, the next read
    // would join the Trips filter to a state that has none.
    QVERIFY(State::writeToFile(State::fromMap(sampleState()), path));
    QVERIFY(!TLMetadata::metadataForKey(State::filterAttribute, path));
    QCOMPARE(State::readFromFile(path), std::optional<State>(State::fromMap(sampleState())));
}

void TLBrowserWindowStateTest::damagedAttributes()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    // No state: nothing, whatever the filter attribute holds.
    QVERIFY(TLMetadata::setMetadata(TLData::dataCompressedWithGZIP(TLSerializer::dataFromPropertyList(
                                        QVariantMap{{State::searchTextKey, QStringLiteral("x")}})),
                                    State::filterAttribute, path));
    // The filter attribute is sound here, so the result shows that a search text alone does not
    // make a state.
    QVERIFY(!State::readFromFile(path));

    // A filter attribute that is not gzip leaves the state as it is.
    QVERIFY(TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(sampleState()), State::stateAttribute, path));
    QVERIFY(TLMetadata::setMetadata(QByteArray("not gzip"), State::filterAttribute, path));
    // Equal to the sample state, so the unreadable attribute yields neither a search text nor a
    // filter, and the other fields survive.
    QCOMPARE(State::readFromFile(path), std::optional<State>(State::fromMap(sampleState())));

    // A state that is no dictionary, or an empty one, is no state.
    QVERIFY(TLMetadata::setMetadata(QByteArray("garbage"), State::stateAttribute, path));
    QVERIFY(!State::readFromFile(path));
    // This one parses as a property list, unlike the bytes before it, but its top level is a list
    // and not a dictionary.
    QVERIFY(TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(QVariantList{1, 2}), State::stateAttribute, path));
    QVERIFY(!State::readFromFile(path));
    // Without a filter attribute, the empty dictionary is all there is to read.
    QVERIFY(TLMetadata::removeMetadataForKey(State::filterAttribute, path));
    QVERIFY(TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(QVariantMap()), State::stateAttribute,
                                    path));
    QVERIFY(!State::readFromFile(path));
}

void TLBrowserWindowStateTest::stateWrittenAsADictionaryReadsBack()
{
    // Attributes as browsers kept them before the state had fields of its own: whole numbers of
    // any width, a selection, and the search text in the compressed attribute.
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    QVariantMap written = sampleState();
    // A double in place of the integer in the sample state; it has to be read as the whole number
    // 96.
    written.insert(State::thumbSizeKey, 96.0);
    written.insert(State::fullScreenKey, true);
    written.insert(State::selectionKey, QByteArray("archived set"));
    QVERIFY(
        TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(written), State::stateAttribute, path));
    QVERIFY(TLMetadata::setMetadata(TLData::dataCompressedWithGZIP(TLSerializer::dataFromPropertyList(
                                        QVariantMap{{State::searchTextKey, QStringLiteral("harbour")}})),
                                    State::filterAttribute, path));

    const std::optional<State> read = State::readFromFile(path);
    QVERIFY(read);
    // Points and sizes are stored as text: "{10, 700}" is read as x 10 and y 700.
    QCOMPARE(read->topLeft, std::optional(platform::Point{10, 700}));
    QCOMPARE(read->contentSize, std::optional(platform::Size{640, 480}));
    QCOMPARE(read->thumbSize, std::optional(96));
    QCOMPARE(read->displayMode, std::optional(2));
    // The criterion -1 is a stored value; a missing one would be an empty optional.
    QCOMPARE(read->sortCriterion, std::optional(-1));
    QCOMPARE(read->sortAscending, std::optional(true));
    QCOMPARE(read->restoreStates, std::optional(false));
    QVERIFY(read->fullScreen);
    QCOMPARE(read->scrollPoint, std::optional(platform::Point{0, 300}));
    QCOMPARE(read->selection, QByteArray("archived set"));
    QCOMPARE(read->searchText, std::optional(QStringLiteral("harbour")));
    // Both share the compressed attribute under different keys, and only the search text was put
    // there.
    QVERIFY(!read->filter);

    // Written again, it is the same dictionary, the width of the numbers aside.
    QVERIFY(State::writeToFile(*read, path));
    // The thumb size is the one entry to change: 96.0 was read as 96 and is written as an integer.
    // The selection bytes and everything else must come back as they were.
    written.insert(State::thumbSizeKey, qint64(96));
    QCOMPARE(
        TLSerializer::propertyListFromData(*TLMetadata::metadataForKey(State::stateAttribute, path)).toMap(),
        written);
}

void TLBrowserWindowStateTest::stateThatCannotBeWrittenLeavesTheAttributesAlone()
{
    // No file system keeps an attribute over 64 KiB: a selection that large cannot be kept, and
    // the search of the state before stays with the state before.
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    State before = State::fromMap(sampleState());
    before.searchText = QStringLiteral("harbour");
    QVERIFY(State::writeToFile(before, path));
    // Set after the first write, because a write that succeeds would have removed it.
    QVERIFY(TLMetadata::setMetadata(QByteArray("old"), State::legacyFilterAttribute, path));

    State tooLarge = before;
    // 70 * 1024 is 71680 bytes, more than the 65536 of 64 KiB, so storing the state attribute has
    // to fail.
    tooLarge.selection = QByteArray(70 * 1024, 'x');
    // The search text changes too. If the filter attribute were written before the state was known
    // to fit, the read below would find "lighthouse" beside the old state.
    tooLarge.searchText = QStringLiteral("lighthouse");
    const bool written = State::writeToFile(tooLarge, path);
    // Compares the whole state, so neither attribute may have changed. The legacy attribute must
    // stay as well, since it goes only when a write succeeds.
    QCOMPARE(State::readFromFile(path), std::optional<State>(before));
    QCOMPARE(TLMetadata::metadataForKey(State::legacyFilterAttribute, path),
             std::optional(QByteArray("old")));
    // The failure also has to be reported to the caller.
    QVERIFY(!written);
}
