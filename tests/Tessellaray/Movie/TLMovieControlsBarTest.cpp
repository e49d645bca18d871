/*
 * Runs the movie controls bar against a real player and transport on generated four-second movies,
 * and checks the link between them in both directions. Values set on the transport reach the bar's
 * controls through refresh() with property names, while moving the bar's sliders changes the
 * transport directly. Bar wires player, transport, delegate, target and bar together inside one
 * window, and Target notes the commands that menu items send. Further tests cover the time fields,
 * the idle timer and where the pop-up menu opens. The movies lie in a temporary folder shared by
 * the tests, so initTestCase() checks that folder first.
 */
#include "tests/Tessellaray/Movie/TLMovieControlsBarTest.h"

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"
#include "tests/Support/TestMovies.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using platform::MediaTime;

namespace {

// Where the bar's buttons and items send their commands: each one noted.
class Target : public QObject, public platform::Responder
{
public:
    // Action names in the order they arrived, so a test can compare order as well as content; a
    // repeated command is listed twice.
    QStringList received;

    Target()
    {
        // The handler captures the action by value, because the loop variable is gone by the time
        // a command arrives.
        for (const QString &action : {TLMovieAction::toggleLoop, TLMovieAction::toggleMute,
                                      TLMovieAction::togglePlaySelectionOnly, TLMovieAction::toggleMovieController})
            addActionHandler(action, [this, action](QObject *) { received.append(action); });
    }
};

// Gives the bar fixed, empty answers: no chapters, no selection and no text. The tests here read
// the transport and the bar, so nothing the bar tells its delegate needs noting.
class Delegate : public TLMovieControlsDelegate
{
public:
    QVariantList chapters() const override { return {}; }
    double currentTimePercent() const override { return 0; }
    double selectionStartPercent() const override { return 0; }
    double selectionEndPercent() const override { return 0; }
    QString stringForTime() const override { return {}; }
    QString stringForSelection() const override { return {}; }
    void movieControlsSelectedPartChanged(int) override {}
    void movieControlsTimeSliderOptionClicked(double) override {}
};

// The bar of a window over a player of its own, with nothing shown or heard (the player's clock
// still runs), in a window of its own.
struct Bar
{
    // The order of these members matters. The transport's function returns the address of player,
    // and the bar is built from transport, delegate and target, so each has to exist before the
    // one that uses it. Destruction runs backwards: the window goes first and takes the child
    // widgets with it while the bar still exists.
    platform::MoviePlayer player{platform::MoviePlayer::Output::None};
    TLMovieTransport transport{[this] { return &player; }};
    Delegate delegate;
    Target target;
    // Read through the bar's function at the time of the call, so a test can change it after
    // construction and then refresh. It is independent of the movie's real length.
    bool duration = true;
    TLMovieControlsBar bar{transport, delegate, &target, [this] { return duration; }};
    QWidget window;

    explicit Bar(const QString &path)
    {
        // A failed open is reported as a warning and construction goes on, leaving a bar over a
        // player without a movie.
        platform::Error error;
        if (!player.open(path, &error))
            qWarning("%s", qPrintable(error.localizedDescription()));
        auto *column = new QVBoxLayout(&window);
        // The stretch takes the spare height, which keeps the bar at the bottom of the 200-point
        // window.
        column->addStretch(1);
        column->addWidget(bar.build(&window));
        window.resize(640, 200);
    }
};

} // namespace

void TLMovieControlsBarTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

// Returns the path of a 160 x 120 movie of 4 s, with or without sound. The first call for each
// kind generates the file and later calls reuse it. An empty path means that generating failed.
QString TLMovieControlsBarTest::movie(bool sound)
{
    const QString path = m_folder.filePath(sound ? QStringLiteral("sound.mp4") : QStringLiteral("silent.mp4"));
    if (!QFileInfo::exists(path) && !tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 4, sound))
        return {};
    return path;
}

void TLMovieControlsBarTest::controlsShowTheTransport()
{
    Bar b(movie(true));
    // Bar's constructor has already built the widget, so a second build() has to return that same
    // one instead of making another.
    QCOMPARE(b.bar.build(&b.window), b.bar.widget());
    // The slider counts in percent of the movie's own level: 2.0 is shown as 200, and the starting
    // value of 100 stands for 1.0.
    b.transport.setVolume(2.0f);
    b.transport.setCurrentTimePercent(0.5);
    b.transport.play(true);
    // Nothing changes until the bar is told which properties to show.
    QCOMPARE(b.bar.volumeSlider()->value(), 100);
    b.bar.refresh({QStringLiteral("volume"), QStringLiteral("currentTimePercent"), QStringLiteral("playing"),
                   QStringLiteral("hasAudio"), QStringLiteral("hasDuration")});
    QCOMPARE(b.bar.volumeSlider()->value(), 200);
    QCOMPARE(b.bar.timeSlider()->time(), 0.5);
    // While the movie plays, the button shows what a click would do next, which is to pause.
    QVERIFY(b.bar.playButton()->image().bitmapForScale(1) ==
            TLMovieControlsBar::controlImage(QStyle::SP_MediaPause).bitmapForScale(1));
    QVERIFY(b.bar.volumeSlider()->isEnabled() && b.bar.volumeButton()->isEnabled());
    QVERIFY(b.bar.timeSlider()->isEnabledForClicks());
    b.transport.play(false);

    // Chapters bring their button.
    QVERIFY(b.bar.chaptersButton()->isHidden());
    b.bar.showChapters(true);
    QVERIFY(!b.bar.chaptersButton()->isHidden());
    b.bar.showChapters(false);
    QVERIFY(b.bar.chaptersButton()->isHidden());

    // Without sound nothing can be made louder; without a length nothing moves along.
    Bar silent(movie(false));
    // The silent movie still lasts 4 s, so the missing length is simulated through the flag that
    // the bar's function reads.
    silent.duration = false;
    silent.bar.refresh({QStringLiteral("hasAudio"), QStringLiteral("hasDuration"), QStringLiteral("preferredRate")});
    QVERIFY(!silent.bar.volumeSlider()->isEnabled());
    QVERIFY(!silent.bar.volumeButton()->isEnabled());
    QVERIFY(!silent.bar.timeSlider()->isEnabledForClicks());
    QVERIFY(!silent.bar.rateSlider()->isEnabled());
}

void TLMovieControlsBarTest::slidersMoveTheTransport()
{
    Bar b(movie(true));
    b.transport.setVolume(1.0f);
    b.transport.setMuted(true);
    // Moving the volume slider unmutes and sets the volume, up to three times the movie's level.
    TLVolumeSliderCell *volume = b.bar.volumeSlider();
    // The page step starts from the slider's 100, which matches the volume of 1.0 set above. A
    // page step of 10, for example, would give (100 + 10) / 100 = 1.1.
    volume->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QVERIFY(!b.transport.muted());
    QVERIFY(std::fabs(b.transport.volume() - float(100 + volume->pageStep()) / 100.0f) < 0.001f);
    volume->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(std::fabs(b.transport.volume() - 3.0f) < 0.001f);
    // Following the volume set elsewhere moves the slider and nothing else.
    b.transport.setMuted(true);
    // The mute is set again first: if refresh() passed the slider's new value on like a user's
    // move, the sound would be unmuted and the last check would fail.
    b.transport.setVolume(0.5f);
    b.bar.refresh({QStringLiteral("volume")});
    QCOMPARE(volume->value(), 50);
    QVERIFY(b.transport.muted());

    // The rate slider steps along the ladder, and shows a rate set elsewhere.
    b.transport.setPreferredRate(1.0f);
    QSlider *rate = b.bar.rateSlider();
    // Zero on the slider is normal speed. Values count steps of the ladder, not rates: three steps
    // up reach 2.0, and four steps down stand for 0.25.
    QCOMPARE(rate->value(), 0);
    for (int step = 0; step < 3; ++step)
        rate->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(b.transport.preferredRate(), 2.0f);
    b.bar.refresh({QStringLiteral("preferredRate")});
    // The label is looked up by its object name, so renaming it in the pop-up makes this lookup
    // return null.
    QCOMPARE(b.bar.popUp()->findChild<QLabel *>(QStringLiteral("rateText"))->text(), QStringLiteral("2\u00d7"));
    b.transport.setPreferredRate(0.25f);
    b.bar.refresh({QStringLiteral("preferredRate")});
    QCOMPARE(rate->value(), -4);
    // The transport still holds the rate set above, so moving the slider to -4 during the refresh
    // did not write a different one back.
    QCOMPARE(b.transport.preferredRate(), 0.25f);

    // The time slider's edits move the movie.
    Q_EMIT b.bar.timeSlider()->timeEdited(0.5);
    QCOMPARE(b.transport.currentTimePercent(), 0.5);
}

void TLMovieControlsBarTest::timeFieldsChangeWithTheTime()
{
    Bar b(movie(false));
    // Before the first update there is no shown time, which makes that update write even though
    // the movie stands at 0.
    QVERIFY(!b.bar.shownTime());
    QVERIFY(b.bar.updateTimeFields());
    QCOMPARE(b.bar.currentTimeText()->text(), QStringLiteral("0:00"));
    QCOMPARE(b.bar.timeRemainingText()->text(), QStringLiteral("-0:04"));
    // The same time again writes nothing.
    QVERIFY(!b.bar.updateTimeFields());
    // 1200 units at 600 per second are 2 s, which leaves 4 - 2 = 2 s for the remaining field.
    b.player.setCurrentTime(MediaTime{1200, 600, 0});
    QVERIFY(b.bar.updateTimeFields());
    QCOMPARE(b.bar.currentTimeText()->text(), QStringLiteral("0:02"));
    QCOMPARE(b.bar.timeRemainingText()->text(), QStringLiteral("-0:02"));
    // Converted to a scale of 600 before comparing, so the check does not depend on the scale the
    // bar keeps.
    QCOMPARE(b.bar.shownTime()->convertedToScale(600).value, qint64(1200));
    // Forgotten, the fields are written again.
    b.bar.currentTimeText()->clear();
    // The movie has not moved, so without this call updateTimeFields() would see the same time and
    // leave the cleared field empty.
    b.bar.forgetShownTime();
    QVERIFY(b.bar.updateTimeFields());
    QCOMPARE(b.bar.currentTimeText()->text(), QStringLiteral("0:02"));
}

void TLMovieControlsBarTest::aPlayingMovieTicks()
{
    Bar b(movie(false));
    QSignalSpy ticks(&b.bar, &TLMovieControlsBar::ticked);
    QVERIFY(!b.bar.idleTimer());
    b.bar.setTicking(true);
    QTimer *timer = b.bar.idleTimer();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), TLMovieControlsBar::idleIntervalMilliseconds);
    // Playing on keeps the one timer.
    b.bar.setTicking(true);
    QCOMPARE(b.bar.idleTimer(), timer);
    // The count is static and may already hold ticks from earlier tests, so it is compared with a
    // reading taken here rather than with zero.
    const quint32 counted = TLMovieControlsBar::idleTicks();
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(TLMovieControlsBar::idleTicks() >= counted + 2);
    b.bar.setTicking(false);
    QVERIFY(!b.bar.idleTimer());
    const qsizetype before = ticks.size();
    // Three intervals give a timer that was still running ample time to add a tick.
    QTest::qWait(3 * TLMovieControlsBar::idleIntervalMilliseconds);
    QCOMPARE(ticks.size(), before);
}

void TLMovieControlsBarTest::popUpCommandsGoToTheTarget()
{
    Bar b(movie(false));
    b.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    platform::Menu *popUp = b.bar.popUp();
    // Items are triggered from top to bottom, so the expected list below also fixes the order of
    // the menu. Separators carry no command.
    for (platform::MenuItem *item : popUp->items()) {
        if (!item->isSeparator())
            item->trigger();
    }
    QCOMPARE(b.target.received, (QStringList{TLMovieAction::toggleLoop, TLMovieAction::togglePlaySelectionOnly,
                                             TLMovieAction::toggleMute, TLMovieAction::toggleMovieController}));

    // Under its button, or above it by the screen's bottom edge; at the button's left edge
    // unless that would take it past the screen's right one.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool atTheBottom : {false, true}) {
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a last row of
        // 1079 and a frame 240 high, the window moves to 1080 - 240 = 840 and covers rows 840 to
        // 1079.
        b.window.move(screen.left(),
                      atTheBottom ? screen.bottom() + 1 - b.window.frameGeometry().height() : screen.top());
        // The window system may carry out the move later, so the test waits before it measures the
        // button.
        QTRY_COMPARE(b.window.frameGeometry().top(),
                     atTheBottom ? screen.bottom() + 1 - b.window.frameGeometry().height() : screen.top());
        b.bar.showPopUp(b.bar.popUpButton());
        QTRY_VERIFY(popUp->isVisible());
        const QRect button(b.bar.popUpButton()->mapToGlobal(QPoint(0, 0)), b.bar.popUpButton()->size());
        const QRect shown = popUp->geometry();
        // The second value is the furthest left edge at which the menu's last column still lies on
        // the screen.
        QCOMPARE(shown.left(), std::min(button.left(), screen.right() + 1 - shown.width()));
        if (atTheBottom)
            QCOMPARE(shown.bottom(), button.top() - 1);
        else
            QCOMPARE(shown.top(), button.bottom() + 1);
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(shown.x())
                                                        .arg(shown.y())
                                                        .arg(shown.width())
                                                        .arg(shown.height())));
        // Hidden before the next round, so that its wait sees a newly opened menu, and so that the
        // final check starts from a closed one.
        popUp->hide();
    }
    // A sender outside any bar opens nothing.
    QObject loose;
    b.bar.showPopUp(&loose);
    QVERIFY(!popUp->isVisible());
}
