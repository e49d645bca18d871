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
    QVERIFY(TLMetadata::setMetadata(QByteArray("old"), State::legacyFilterAttribute, path));

    QVariantMap state = sampleState();
    state.insert(State::searchTextKey, QStringLiteral("harbour"));
    State::writeToFile(state, path);

    QVERIFY(!TLMetadata::metadataForKey(State::legacyFilterAttribute, path));
    const QVariantMap stored = TLSerializer::propertyListFromData(*TLMetadata::metadataForKey(State::stateAttribute, path)).toMap();
    QCOMPARE(stored, sampleState());
    const std::optional<QByteArray> filter = TLMetadata::metadataForKey(State::filterAttribute, path);
    QVERIFY(filter);
    QCOMPARE(TLSerializer::propertyListFromData(TLData::dataDecompressedWithGZIP(*filter)).toMap(),
             (QVariantMap{{State::searchTextKey, QStringLiteral("harbour")}}));
    QCOMPARE(State::readFromFile(path), std::optional<QVariantMap>(state));
}

void TLBrowserWindowStateTest::stateWithoutFilterRemovesTheFilterAttribute()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("Trip.brsr")));
    TL_REQUIRE_ATTRIBUTES(path);
    QVariantMap filtered = sampleState();
    filtered.insert(State::filterKey, QStringLiteral("parentFolder ==[c] \"Trips\""));
    State::writeToFile(filtered, path);
    QVERIFY(TLMetadata::metadataForKey(State::filterAttribute, path));
    QCOMPARE(State::readFromFile(path), std::optional<QVariantMap>(filtered));

    State::writeToFile(sampleState(), path);
    QVERIFY(!TLMetadata::metadataForKey(State::filterAttribute, path));
    QCOMPARE(State::readFromFile(path), std::optional<QVariantMap>(sampleState()));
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
    QVERIFY(!State::readFromFile(path));

    // A filter attribute that is not gzip leaves the state as it is.
    QVERIFY(TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(sampleState()), State::stateAttribute, path));
    QVERIFY(TLMetadata::setMetadata(QByteArray("not gzip"), State::filterAttribute, path));
    QCOMPARE(State::readFromFile(path), std::optional<QVariantMap>(sampleState()));

    // A state that is no dictionary is no state.
    QVERIFY(TLMetadata::setMetadata(QByteArray("garbage"), State::stateAttribute, path));
    QVERIFY(!State::readFromFile(path));
    QVERIFY(TLMetadata::setMetadata(TLSerializer::dataFromPropertyList(QVariantList{1, 2}), State::stateAttribute, path));
    QVERIFY(!State::readFromFile(path));
}
