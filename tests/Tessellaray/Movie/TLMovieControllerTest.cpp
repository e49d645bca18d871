#include "tests/Tessellaray/Movie/TLMovieControllerTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "tests/Support/TestMovies.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

using platform::MediaTime;
using platform::MediaTimeRange;

Q_DECLARE_METATYPE(platform::MediaTime)

void TLMovieControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Nothing shown or heard: the player's clock still runs.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
}

void TLMovieControllerTest::cleanupTestCase()
{
    for (TLMovieDocument *document : m_documents)
        document->close();
    m_documents.clear();
}

TLMovieController *TLMovieControllerTest::openWindow(const QString &name, int width, int height, double seconds,
                                                     bool sound)
{
    const QString path = m_folder.filePath(name);
    if (!QFileInfo::exists(path) && !tl::test::makeTestMovie(path, width, height, QStringLiteral("25"), seconds, sound))
        return nullptr;
    auto *document = new TLMovieDocument;
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
        delete document;
        return nullptr;
    }
    m_documents.append(document);
    document->makeWindowControllers();
    return qobject_cast<TLMovieController *>(document->windowControllers().value(0));
}

void TLMovieControllerTest::skipsStayWithinTheMovie_data()
{
    QTest::addColumn<MediaTime>("time");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<MediaTime>("expected");
    QTest::newRow("back from 3 s by 10") << MediaTime{1800, 600, 0} << -10 << MediaTime{0, 600, 0};
    QTest::newRow("forward near the end") << MediaTime{5700, 600, 0} << 10 << MediaTime{6000, 600, 0};
    QTest::newRow("forward in the middle") << MediaTime{1200, 600, 0} << 2 << MediaTime{2400, 600, 0};
    QTest::newRow("flags travel") << MediaTime{1200, 600, 1} << -1 << MediaTime{600, 600, 1};
    // A time without a scale is skipped in 600ths of a second.
    QTest::newRow("scale 0") << MediaTime{100, 0, 0} << 1 << MediaTime{700, 600, 0};
}

void TLMovieControllerTest::skipsStayWithinTheMovie()
{
    QFETCH(MediaTime, time);
    QFETCH(int, seconds);
    QFETCH(MediaTime, expected);
    QCOMPARE(TLMovieController::skippedTime(time, MediaTime{6000, 600, 0}, seconds), expected);
}

void TLMovieControllerTest::scanningPlaysAtTwiceThePreferredRate_data()
{
    QTest::addColumn<float>("preferred");
    QTest::addColumn<bool>("playingBefore");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("scanRate");
    QTest::addColumn<double>("rateAfter");
    QTest::newRow("backward at 1.5, paused") << 1.5f << false << false << -3.0 << 0.0;
    QTest::newRow("forward at 1, paused") << 1.0f << false << true << 2.0 << 0.0;
    QTest::newRow("forward at 1, playing") << 1.0f << true << true << 2.0 << 1.0;
    QTest::newRow("backward at 0.5, playing") << 0.5f << true << false << -1.0 << 0.5;
}

void TLMovieControllerTest::scanningPlaysAtTwiceThePreferredRate()
{
    QFETCH(float, preferred);
    QFETCH(bool, playingBefore);
    QFETCH(bool, forward);
    QFETCH(double, scanRate);
    QFETCH(double, rateAfter);
    TLMovieController *controller = openWindow(QStringLiteral("scan.mp4"), 160, 120, 20, false);
    QVERIFY(controller);
    platform::MoviePlayer *player = controller->movie();
    QVERIFY(player);
    controller->setPreferredRate(preferred);
    player->setCurrentTime(MediaTime{6000, 600, 0});
    controller->play(playingBefore);
    QCOMPARE(controller->playing(), playingBefore);

    forward ? controller->scanForward(nullptr) : controller->scanBackward(nullptr);
    QVERIFY(controller->scanning());
    QCOMPARE(player->rate(), scanRate);
    // Held buttons ask again, also the other way: the scan goes on as it began.
    controller->scanForward(nullptr);
    controller->scanBackward(nullptr);
    QCOMPARE(player->rate(), scanRate);

    controller->stopScanning(nullptr);
    QVERIFY(!controller->scanning());
    QCOMPARE(player->rate(), rateAfter);
    controller->play(false);
}

void TLMovieControllerTest::preferredRateIsClampedAndKeepsAPauseedMovie_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("expected");
    QTest::newRow("20") << 20.0f << 8.0f;
    QTest::newRow("0.01") << 0.01f << 0.125f;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 8.0f;
    QTest::newRow("1.5") << 1.5f << 1.5f;
}

void TLMovieControllerTest::preferredRateIsClampedAndKeepsAPauseedMovie()
{
    QFETCH(float, rate);
    QFETCH(float, expected);
    TLMovieController *controller = openWindow(QStringLiteral("rate.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    controller->play(false);
    controller->setPreferredRate(rate);
    QCOMPARE(controller->preferredRate(), expected);
    QCOMPARE(controller->movie()->rate(), 0.0);
    // A playing movie takes the new rate at once.
    controller->play(true);
    controller->setPreferredRate(rate);
    QCOMPARE(controller->movie()->rate(), double(expected));
    controller->play(false);
    controller->setPreferredRate(1.0f);
}

void TLMovieControllerTest::volumeStepsAndButtonImage()
{
    TLMovieController *controller = openWindow(QStringLiteral("sound.mp4"), 160, 120, 2, true);
    QVERIFY(controller);
    controller->setVolume(2.0f);
    for (int step = 0; step < 5; ++step)
        controller->increaseVolume(nullptr);
    QCOMPARE(controller->volume(), 3.0f);
    QCOMPARE(controller->volumeButtonImage(), QStringLiteral("Volume3Template"));
    controller->setVolume(0.1f);
    controller->decreaseVolume(nullptr);
    QCOMPARE(controller->volume(), 0.0f);
    QCOMPARE(controller->volumeButtonImage(), QStringLiteral("Volume0Template"));
    controller->setVolume(1.5f);
    QCOMPARE(controller->volumeButtonImage(), QStringLiteral("Volume2Template"));
    controller->toggleMute(nullptr);
    QVERIFY(controller->muted());
    QCOMPARE(controller->volumeButtonImage(), QStringLiteral("VolumeMutedTemplate"));
    controller->volumeSliderClicked(nullptr);
    QVERIFY(!controller->muted());

    // Without sound the button never shows a level, muted or not.
    TLMovieController *silent = openWindow(QStringLiteral("silent.mp4"), 160, 120, 2, false);
    QVERIFY(silent);
    QVERIFY(!silent->hasAudio());
    silent->setMuted(true);
    QCOMPARE(silent->volumeButtonImage(), QStringLiteral("Volume0Template"));
}

void TLMovieControllerTest::fractionsMoveTimeAndSelection()
{
    TLMovieController *controller = openWindow(QStringLiteral("fractions.mp4"), 160, 120, 4, false);
    QVERIFY(controller);
    platform::MoviePlayer *player = controller->movie();
    const qint64 length = player->duration().convertedToScale(600).value;
    QVERIFY(length > 0);
    controller->setCurrentTimePercent(0.5);
    QCOMPARE(player->currentTime().convertedToScale(600).value, qint64(std::llround(length * 0.5)));
    QCOMPARE(controller->currentTimePercent(), 0.5);
    // The end first: a start placed after the end (the empty selection at 0) would take the
    // end along.
    controller->setSelectionEndPercent(0.75);
    controller->setSelectionStartPercent(0.25);
    QCOMPARE(controller->selectionStartPercent(), 0.25);
    QCOMPARE(controller->selectionEndPercent(), 0.75);
    QVERIFY(controller->hasSelection());
    // An end placed before the start is the stretch between them.
    controller->setSelectionEndPercent(0.1);
    QCOMPARE(controller->selectionStartPercent(), 0.1);
    QCOMPARE(controller->selectionEndPercent(), 0.25);
    // The time fields follow: the remaining time always starts with "-".
    controller->updateMovieControls();
    QVERIFY(controller->timeRemainingText()->text().startsWith(QLatin1Char('-')));
    QCOMPARE(controller->stringForSelection().left(3), QStringLiteral("S: "));
}

void TLMovieControllerTest::playingRunsOneIdleTimer()
{
    TLMovieController *controller = openWindow(QStringLiteral("idle.mp4"), 160, 120, 20, false);
    QVERIFY(controller);
    QVERIFY(!controller->idleTimer());
    controller->play(true);
    QTRY_VERIFY(controller->idleTimer());
    QTimer *timer = controller->idleTimer();
    // Every further rate change while playing keeps the one timer.
    controller->setPreferredRate(2.0f);
    QTRY_COMPARE(controller->movie()->rate(), 2.0);
    QCOMPARE(controller->idleTimer(), timer);
    const quint32 ticks = TLMovieController::idleTicks();
    QTRY_VERIFY(TLMovieController::idleTicks() > ticks);
    controller->play(false);
    QTRY_VERIFY(!controller->idleTimer());
    controller->setPreferredRate(1.0f);
}

void TLMovieControllerTest::windowSizesItselfToTheMovie()
{
    TLMovieController *small = openWindow(QStringLiteral("small.mp4"), 320, 240, 1, false);
    QVERIFY(small);
    // 320 × 240: the movie area is widened to 480 and keeps its height, above the 36-point bar.
    QCOMPARE(small->contentSize(), (platform::Size{320, 240}));
    QCOMPARE(small->contentRectForFrameRect(small->window()->frame()).size, (platform::Size{480, 276}));
    // Asked for a larger movie area, the window grows from its top-left corner.
    const platform::Rect before = small->window()->frame();
    const platform::Rect bigger = small->windowFrameForContentSize(platform::Size{480, 360});
    QCOMPARE(small->contentRectForFrameRect(bigger).size, (platform::Size{480, 396}));
    QCOMPARE(bigger.minX(), before.minX());
    QCOMPARE(bigger.maxY(), before.maxY());
    // An unchanged natural size leaves the window alone.
    small->sizeWindowToContent();
    QCOMPARE(small->window()->frame(), before);
}

void TLMovieControllerTest::windowStateValuesOfTheWrongTypeAreSkipped()
{
    TLMovieController *controller = openWindow(QStringLiteral("state.mp4"), 160, 120, 4, true);
    QVERIFY(controller);
    controller->setVolume(1.0f);
    const QVariantMap wrong{{TLWindowStateVolumeKey, QStringLiteral("loud")},
                            {TLWindowStateMutedKey, QStringLiteral("yes")},
                            {TLWindowStateLoopsKey, 1},
                            {TLWindowStateRateKey, true},
                            {TLWindowStateMovieTimeKey, 1200},
                            {TLWindowStateMovieSelectionKey, QVariantList{600, 600}},
                            {TLWindowStateControlsHiddenKey, QStringLiteral("true")},
                            {TLWindowStatePlaysSelectionOnlyKey, 1.0},
                            {TLWindowStateRotationKey, QStringLiteral("90")},
                            {TLWindowStateZoomKey, QStringLiteral("2")}};
    controller->applyWindowState(wrong);
    QCOMPARE(controller->volume(), 1.0f);
    QVERIFY(!controller->muted());
    QVERIFY(!controller->loop());
    QCOMPARE(controller->preferredRate(), 1.0f);
    QCOMPARE(controller->currentTimeValue(), qint64(0));
    QVERIFY(!controller->hasSelection());
    QVERIFY(controller->movieControllerVisible());
    QVERIFY(!controller->playSelectionOnly());
    QVERIFY(!controller->sideways());

    // The same keys with the right types all take.
    const QVariantMap right{{TLWindowStateVolumeKey, 0.5},
                            {TLWindowStateMutedKey, true},
                            {TLWindowStateLoopsKey, true},
                            {TLWindowStateRateKey, 2.0},
                            {TLWindowStateMovieTimeKey, QStringLiteral("1200/600")},
                            {TLWindowStateMovieSelectionKey, QStringLiteral("600/600,600/600")},
                            {TLWindowStateControlsHiddenKey, true},
                            {TLWindowStatePlaysSelectionOnlyKey, true}};
    controller->applyWindowState(right);
    QCOMPARE(controller->volume(), 0.5f);
    QVERIFY(controller->muted());
    QVERIFY(controller->loop());
    QCOMPARE(controller->preferredRate(), 2.0f);
    QCOMPARE(controller->movie()->currentTime().convertedToScale(600).value, qint64(1200));
    QCOMPARE(controller->movie()->selection(), (MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{600, 600, 0}}));
    QVERIFY(!controller->movieControllerVisible());
    QVERIFY(controller->playSelectionOnly());
    // And the window writes them back the same way.
    const QVariantMap written = controller->windowState();
    QCOMPARE(written.value(TLWindowStateMovieTimeKey), QVariant(QStringLiteral("1200/600")));
    QCOMPARE(written.value(TLWindowStateMovieSelectionKey), QVariant(QStringLiteral("600/600,600/600")));
    QCOMPARE(written.value(TLWindowStateLoopsKey), QVariant(true));
    controller->setMovieControllerVisible(true);
}

void TLMovieControllerTest::aWindowWithoutAMovieAnswersNothing()
{
    TLMovieController controller;
    QVERIFY(!controller.movie());
    QCOMPARE(controller.currentTimePercent(), 0.0);
    controller.setCurrentTimePercent(0.5);
    QCOMPARE(controller.currentTimeValue(), qint64(0));
    QCOMPARE(controller.preferredRate(), 0.0f);
    QVERIFY(!controller.playing());
    QVERIFY(!controller.hasSelection());
    QCOMPARE(controller.volumeButtonImage(), QStringLiteral("Volume0Template"));
    // The zero time, at a frame length of 30.
    QCOMPARE(controller.stringForTime(), QStringLiteral("T: 0:00.00"));
    controller.scanForward(nullptr);
    QVERIFY(!controller.scanning());
}
