/*
 * Checks that a movie window's state survives being stored and that bad stored values are dropped.
 * One test feeds fromDictionary a map in which each value is unusable and expects a state with
 * nothing in it. The other fills a state, sends its dictionary through the serialized form of
 * TLWindowState and reads it back field by field. A field added to the state needs an entry in
 * both tests, since neither finds new fields by itself.
 */
#include "tests/Tessellaray/Movie/TLMovieWindowStateTest.h"

#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Movie/TLMovieWindowState.h"

#include <QTest>

using platform::MediaTime;
using platform::MediaTimeRange;

void TLMovieWindowStateTest::valuesOfTheWrongTypeAreLeftOut()
{
    // Each key with a value of another type than its own, or one out of range.
    const QVariantMap wrong{{TLWindowStateTopLeftKey, 12},
                            {TLWindowStateZoomKey, QStringLiteral("2")},
                            {TLWindowStateControlsHiddenKey, QStringLiteral("true")},
                            {TLWindowStateMovieAspectKey, QStringLiteral("169")},
                            {TLWindowStateFullScreenKey, 1},
                            {TLWindowStateRotationKey, QStringLiteral("90")},
                            {TLWindowStateFlippedHorizontalKey, 1},
                            {TLWindowStateMovieTimeKey, 1200},
                            {TLWindowStateMovieSelectionKey, QVariantList{600, 600}},
                            {TLWindowStateVolumeKey, QStringLiteral("loud")},
                            {TLWindowStateMutedKey, QStringLiteral("yes")},
                            {TLWindowStateLoopsKey, 1},
                            {TLWindowStatePlaysSelectionOnlyKey, 1.0},
                            {TLWindowStateRateKey, true},
                            {TLWindowStateAudioTrackKey, 1.5},
                            {TLWindowStateSubtitleTrackKey, 4294967296.0}};
    // The last value above, 4294967296.0, is 2 to the power of 32: a whole number, but one that
    // cut to 32 bits would turn into 0, which is a subtitle track a state can hold. It has to be
    // refused by range, not by type.
    const TLMovieWindowState read = TLMovieWindowState::fromDictionary(wrong);
    // Writing the state back must give nothing at all, so a wrong value that slipped into some
    // field shows up here even if the checks below do not name it.
    QVERIFY(read.dictionary().isEmpty());
    QVERIFY(!read.topLeft && !read.zoom && !read.controlsHidden && !read.aspectRatioType && !read.fullScreen);
    QVERIFY(!read.transform.transformed());
    // muted is an optional, so this asks that no value was read; a stored false would fail the
    // check.
    QVERIFY(!read.time && !read.selection && !read.volume && !read.muted && !read.loops);
    QVERIFY(!read.playsSelectionOnly && !read.rate && !read.audioTrack && !read.subtitleTrack);
    // Text that is no time is left out too.
    QVERIFY(!TLMovieWindowState::fromDictionary({{TLWindowStateMovieTimeKey, QStringLiteral("soon")}}).time);
}

void TLMovieWindowStateTest::aStateReadsBackAsWritten()
{
    TLMovieWindowState state;
    state.topLeft = platform::Point{10, 500};
    state.zoom = 2.0;
    state.controlsHidden = true;
    state.aspectRatioType = 169;
    state.fullScreen = true;
    state.transform.setRotation(90);
    state.transform.setFlippedHorizontal(true);
    // 1200 at 600 units a second is 2 s. The selection below starts at 1 s and lasts half a
    // second.
    state.time = MediaTime{1200, 600, 0};
    state.selection = MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{300, 600, 0}};
    state.volume = 0.5;
    // False on purpose, as is the 0 of the subtitle track: both are real values that must be
    // written and read back, not taken for missing ones.
    state.muted = false;
    state.loops = true;
    state.playsSelectionOnly = true;
    state.rate = 1.5;
    state.audioTrack = 2;
    state.subtitleTrack = 0;
    // Through the stored form, as documents and the recent items keep it.
    const std::optional<QVariantMap> stored =
        TLWindowState::windowStateFromSerializedData(TLWindowState::serializedDataFromWindowState(state.dictionary()));
    // QVERIFY leaves the test function when it fails, so the uses of stored below run only when it
    // has a value.
    QVERIFY(stored);
    // The time is kept as text, units over time scale, and is not reduced to 2/1.
    QCOMPARE(stored->value(TLWindowStateMovieTimeKey), QVariant(QStringLiteral("1200/600")));
    QCOMPARE(stored->value(TLWindowStateRotationKey).toInt(), 90);
    const TLMovieWindowState read = TLMovieWindowState::fromDictionary(*stored);
    QCOMPARE(read.topLeft, state.topLeft);
    QCOMPARE(read.zoom, state.zoom);
    QCOMPARE(read.controlsHidden, state.controlsHidden);
    QCOMPARE(read.aspectRatioType, state.aspectRatioType);
    QVERIFY(read.fullScreen);
    QCOMPARE(read.transform.rotation(), 90);
    // Only one flip was set, so the other one must stay off; mixed-up keys would show here.
    QVERIFY(read.transform.flippedHorizontal() && !read.transform.flippedVertical());
    QCOMPARE(read.time, state.time);
    QCOMPARE(read.selection, state.selection);
    QCOMPARE(read.volume, state.volume);
    // Compared with an optional that holds false, because a plain truth test could not tell false
    // from no value.
    QCOMPARE(read.muted, std::optional<bool>(false));
    QVERIFY(read.loops);
    QCOMPARE(read.playsSelectionOnly, state.playsSelectionOnly);
    QCOMPARE(read.rate, state.rate);
    QCOMPARE(read.audioTrack, state.audioTrack);
    QCOMPARE(read.subtitleTrack, std::optional<int>(0));

    // What a window starts with writes nothing but the zoom it is given.
    TLMovieWindowState plain;
    plain.zoom = 1.0;
    // The whole map is compared, so a default written under an extra key fails the test.
    QCOMPARE(plain.dictionary(), (QVariantMap{{TLWindowStateZoomKey, 1.0}}));
}
