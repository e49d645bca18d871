/*
 * Checks the window state, a map from short string keys to values, from its defaults through its
 * transforms to its serialized bytes. Most tests are tables of maps that go through TLWindowState
 * and are compared whole, so a leftover key fails a row just as a wrong value does. The expected
 * rows fix the stored form: rotation is -90, 90 or 180, a flip is true, and a neutral value has no
 * key. Reading is more lenient than writing, which the conversion rows cover. Preferences are the
 * one state shared between tests, and init() empties them.
 */
#include "tests/Tessellaray/Core/TLWindowStateTest.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSerializer.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Widened to double because the state maps hold zoom as a double; defaultStates pins it to
// 3.4028234663852886e38, the largest finite float.
const double fillScreen = double(TLWindowState::zoomToFillScreen);

} // namespace

void TLWindowStateTest::init()
{
    // Replaces the whole stored domain with an empty one before each test function and row, so the
    // values defaultStates sets cannot reach the next row.
    platform::UserDefaults::standard().setPersistentDomain({}, platform::Bundle::identifier());
}

void TLWindowStateTest::defaultStates_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("showController");
    QTest::addColumn<QVariantMap>("image");
    QTest::addColumn<QVariantMap>("movie");

    // The movie state carries mctv here because the controller preference is off: the key marks
    // the hidden controller, the reverse of the preference.
    QTest::newRow("preferences off")
        << false << false << QVariantMap{{QStringLiteral("zoom"), 0.0}, {QStringLiteral("scrv"), true}}
        << QVariantMap{{QStringLiteral("zoom"), 1.0}, {QStringLiteral("volu"), 1.0}, {QStringLiteral("mctv"), true}};
    // With the controller shown, mctv is absent rather than false. Only zoom follows the maximized
    // preferences; scrv and volu stay as they were.
    QTest::newRow("preferences on")
        << true << true << QVariantMap{{QStringLiteral("zoom"), fillScreen}, {QStringLiteral("scrv"), true}}
        << QVariantMap{{QStringLiteral("zoom"), fillScreen}, {QStringLiteral("volu"), 1.0}};
}

void TLWindowStateTest::defaultStates()
{
    QFETCH(bool, maximized);
    QFETCH(bool, showController);
    QFETCH(QVariantMap, image);
    QFETCH(QVariantMap, movie);
    // One column drives both the image and the movie preference, so the rows do not tell whether
    // the two are read separately.
    TLPreferences::setBool(maximized, OpenImagesMaximized);
    TLPreferences::setBool(maximized, OpenMoviesMaximized);
    TLPreferences::setBool(showController, ShowMovieController);
    QCOMPARE(TLWindowState::defaultImageWindowState(), image);
    QCOMPARE(TLWindowState::defaultMovieWindowState(), movie);
    QCOMPARE(fillScreen, 3.4028234663852886e38);
}

void TLWindowStateTest::applyingTransformSteps_data()
{
    QTest::addColumn<QVariantMap>("state");
    // Step codes as the rows use them: 1 turns right, 2 turns left, 3 turns half way, 4 flips left
    // to right, 5 flips top to bottom, 6 removes the transform.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QVariantMap>("expected");

    const QString rota = TLWindowStateRotationKey;
    const QString rflx = TLWindowStateFlippedHorizontalKey;
    const QString rfly = TLWindowStateFlippedVerticalKey;

    // Flips are stored along the picture's own axes, before rotation. After a quarter turn the
    // screen's horizontal is the picture's vertical, so step 4 sets rfly instead of rflx.
    QTest::newRow("flip left to right while turned flips the other axis")
        << QVariantMap{{rota, qint64(90)}} << QList<int>{4} << QVariantMap{{rota, qint64(90)}, {rfly, true}};
    QTest::newRow("flip top to bottom while turned")
        << QVariantMap{{rota, qint64(-90)}} << QList<int>{5} << QVariantMap{{rota, qint64(-90)}, {rflx, true}};
    QTest::newRow("flip top to bottom upright") << QVariantMap() << QList<int>{5} << QVariantMap{{rfly, true}};
    // The second flip takes the key out instead of storing false, so the result equals a state
    // that was never flipped.
    QTest::newRow("flipping twice removes the key") << QVariantMap() << QList<int>{4, 4} << QVariantMap();
    // The angle runs 90, 180, -90, 0, and at 0 the key goes away.
    QTest::newRow("four right turns leave no rotation") << QVariantMap() << QList<int>{1, 1, 1, 1} << QVariantMap();
    QTest::newRow("left turn from upside down") << QVariantMap{{rota, qint64(180)}} << QList<int>{2}
                                                << QVariantMap{{rota, qint64(90)}};
    QTest::newRow("half turn from a left turn") << QVariantMap{{rota, qint64(-90)}} << QList<int>{3}
                                                << QVariantMap{{rota, qint64(90)}};
    // Step 6 drops just the rotation and the two flips; unrelated keys such as zoom must survive.
    QTest::newRow("removing keeps every other key")
        << QVariantMap{{rota, qint64(180)}, {rflx, true}, {rfly, true}, {QStringLiteral("zoom"), 2.0},
                       {QStringLiteral("srst"), QStringLiteral("cats")}}
        << QList<int>{6} << QVariantMap{{QStringLiteral("zoom"), 2.0}, {QStringLiteral("srst"), QStringLiteral("cats")}};
    // Codes 0 and 7 return the state as it came: even the textual "90" is not rewritten as a
    // number, unlike after a known step.
    QTest::newRow("unknown step changes nothing")
        << QVariantMap{{rota, QStringLiteral("90")}, {QStringLiteral("zoom"), 1.0}} << QList<int>{0, 7}
        << QVariantMap{{rota, QStringLiteral("90")}, {QStringLiteral("zoom"), 1.0}};
    // The text "90" plus a half turn is 270, stored as -90. "YES" becomes true, and 0.0 counts as
    // false, so rfly disappears.
    QTest::newRow("values of other types are converted")
        << QVariantMap{{rota, QStringLiteral("90")}, {rflx, QStringLiteral("YES")}, {rfly, 0.0}} << QList<int>{3}
        << QVariantMap{{rota, qint64(-90)}, {rflx, true}};
    // Bytes and lists count as missing: the turn starts from 0 and gives 90, and the unreadable
    // rflx is removed.
    QTest::newRow("values that do not convert are left out")
        << QVariantMap{{rota, QByteArray("90")}, {rflx, QVariantList{true}}} << QList<int>{1}
        << QVariantMap{{rota, qint64(90)}};
}

void TLWindowStateTest::applyingTransformSteps()
{
    QFETCH(QVariantMap, state);
    QFETCH(QList<int>, steps);
    QFETCH(QVariantMap, expected);
    // Each step works on the result of the one before, which is what lets a row check that steps
    // cancel out.
    for (int step : steps)
        state = TLWindowState::windowStateByApplyingTransform(step, state);
    QCOMPARE(state, expected);
}

void TLWindowStateTest::embeddedOrientations_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QVariantMap>("state");
    QTest::addColumn<QVariantMap>("expected");

    const QVariantMap zoomed{{QStringLiteral("zoom"), 2.0}};
    QTest::newRow("5") << 5 << QVariantMap() << QVariantMap{{QStringLiteral("rflx"), true}, {QStringLiteral("rota"), qint64(-90)}};
    QTest::newRow("7") << 7 << QVariantMap() << QVariantMap{{QStringLiteral("rflx"), true}, {QStringLiteral("rota"), qint64(90)}};
    // The orientation is added to the rotation already there, not put in its place: 90 + 90 = 180.
    QTest::newRow("6 on a turned state") << 6 << QVariantMap{{QStringLiteral("rota"), qint64(90)}}
                                         << QVariantMap{{QStringLiteral("rota"), qint64(180)}};
    QTest::newRow("1 changes nothing") << 1 << zoomed << zoomed;
    // Exif orientations run from 1 to 8; a value outside that range leaves the state alone, as the
    // upright 1 does.
    QTest::newRow("9 changes nothing") << 9 << zoomed << zoomed;
    QTest::newRow("no state") << 0 << QVariantMap() << QVariantMap();
}

void TLWindowStateTest::embeddedOrientations()
{
    QFETCH(int, orientation);
    QFETCH(QVariantMap, state);
    QFETCH(QVariantMap, expected);
    QCOMPARE(TLWindowState::windowStateByApplyingEmbeddedOrientation(orientation, state), expected);

    // On an untransformed state the steps give the transform that shows the orientation.
    for (int value = 1; value <= 8; ++value) {
        // Compares two routes to the same transform: through a state map and back, and straight
        // from the orientation. The fetched row plays no part here.
        const TLTransform fromState = TLWindowState::transformForWindowState(
            TLWindowState::windowStateByApplyingEmbeddedOrientation(value, {}));
        const TLTransform direct = TLTransform::transformWithEmbeddedOrientation(value);
        QCOMPARE(fromState.flippedHorizontal(), direct.flippedHorizontal());
        QCOMPARE(fromState.flippedVertical(), direct.flippedVertical());
        QCOMPARE(fromState.rotation(), direct.rotation());
    }
}

void TLWindowStateTest::transformReadsConvertibleValues_data()
{
    QTest::addColumn<QVariantMap>("state");
    QTest::addColumn<bool>("flippedHorizontal");
    QTest::addColumn<bool>("flippedVertical");
    QTest::addColumn<int>("rotation");

    const QString rota = TLWindowStateRotationKey;
    const QString rflx = TLWindowStateFlippedHorizontalKey;
    const QString rfly = TLWindowStateFlippedVerticalKey;

    QTest::newRow("empty") << QVariantMap() << false << false << 0;
    QTest::newRow("integers and booleans") << QVariantMap{{rota, qint64(180)}, {rflx, true}, {rfly, false}} << true << false << 180;
    QTest::newRow("real and number flags") << QVariantMap{{rota, -90.0}, {rflx, qint64(0)}, {rfly, qint64(1)}} << false << true << -90;
    // Text converts too: the blank before 90 is skipped, and "true" and "no" are read as flags.
    QTest::newRow("text") << QVariantMap{{rota, QStringLiteral(" 90")}, {rflx, QStringLiteral("true")}, {rfly, QStringLiteral("no")}}
                          << true << false << 90;
    // Angles are brought into the stored range, so 270 reads as -90.
    QTest::newRow("three quarter turns") << QVariantMap{{rota, qint64(270)}} << false << false << -90;
    // An angle that is no multiple of 90 is read as no rotation instead of being rounded.
    QTest::newRow("no quarter turn") << QVariantMap{{rota, qint64(45)}} << false << false << 0;
    QTest::newRow("full turns") << QVariantMap{{rota, qint64(720)}} << false << false << 0;
    // 1 << 40 does not fit a 32-bit int. It is 1099511627776, which leaves 16 degrees after whole
    // turns: no quarter turn, hence 0.
    QTest::newRow("huge angle") << QVariantMap{{rota, qint64(1) << 40}} << false << false << 0;
    QTest::newRow("unconvertible")
        << QVariantMap{{rota, QByteArray("90")}, {rflx, QStringLiteral("maybe")}, {rfly, QVariantMap()}} << false << false << 0;
}

void TLWindowStateTest::transformReadsConvertibleValues()
{
    QFETCH(QVariantMap, state);
    QFETCH(bool, flippedHorizontal);
    QFETCH(bool, flippedVertical);
    QFETCH(int, rotation);
    const TLTransform transform = TLWindowState::transformForWindowState(state);
    QCOMPARE(transform.flippedHorizontal(), flippedHorizontal);
    QCOMPARE(transform.flippedVertical(), flippedVertical);
    QCOMPARE(transform.rotation(), rotation);
}

void TLWindowStateTest::stateWithTransformCropAndSize()
{
    // Without a transform and with an empty crop only the size is written. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(TLWindowState::windowStateWithTransform(std::nullopt, platform::Rect(), platform::Size{400, 300}),
             (QVariantMap{{QStringLiteral("ctsz"), QStringLiteral("{400, 300}")}}));

    // Only the vertical flip is set, so neither rflx nor rota may show up beside rfly, the crop
    // and the size.
    TLTransform transform;
    transform.setFlippedVertical(true);
    QCOMPARE(TLWindowState::windowStateWithTransform(transform, platform::Rect(10, 20, 30, 40), platform::Size{30, 40}),
             (QVariantMap{{QStringLiteral("ctsz"), QStringLiteral("{30, 40}")},
                          {QStringLiteral("crpr"), QStringLiteral("{{10, 20}, {30, 40}}")},
                          {QStringLiteral("rfly"), true}}));
}

void TLWindowStateTest::serializedRoundTrip()
{
    // Builds a state with crop, size and a rotation of 90, so the round trip covers text and
    // integers as well as the real zoom added next.
    QVariantMap state = TLWindowState::windowStateByApplyingEmbeddedOrientation(
        6, TLWindowState::windowStateWithTransform(std::nullopt, platform::Rect(0, 0, 5, 5), platform::Size{5, 5}));
    // The largest zoom is the hardest number to carry: it must come back from the bytes without
    // overflowing or losing digits.
    state.insert(TLWindowStateZoomKey, fillScreen);
    const QByteArray data = TLWindowState::serializedDataFromWindowState(state);
    QCOMPARE(TLWindowState::windowStateFromSerializedData(data), std::optional<QVariantMap>(state));

    QVERIFY(!TLWindowState::windowStateFromSerializedData(QByteArray()));
    // Has to come before the call that warns; Qt Test also fails the test if the announced message
    // does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a dictionary")));
    // Valid serialized data whose root is a list is still refused, because a state must be a
    // dictionary.
    QVERIFY(!TLWindowState::windowStateFromSerializedData(TLSerializer::dataFromPropertyList(QVariantList{qint64(1)})));
}
