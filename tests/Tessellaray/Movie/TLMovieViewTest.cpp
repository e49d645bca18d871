/*
 * Drives a TLMovieView without showing it and checks its layout, its layer transform, and what key
 * and wheel events do to the attached MoviePlayer. The key, scrolling and selection cases build a
 * Fixture, which joins a recording delegate, a player and a view; the layout cases need no movie.
 * Events are delivered directly to the view, and the results are then read from the player's
 * volume, time and selection and from the delegate's counters. initTestCase has to make the movie
 * file before a Fixture can open it.
 */
#include "tests/Tessellaray/Movie/TLMovieViewTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"
#include "tests/Support/TestMovies.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MoviePlayer;
using platform::Rect;
using platform::Size;

namespace {

// Answers the view's questions with values a test can set, and records the calls that the tests
// compare. Scanning and skipping are ignored.
class Delegate : public TLMovieViewDelegate
{
public:
    Size content;
    int flashes = 0;
    // Kept in call order, so a repeated or an unexpected report fails the comparison as well as a
    // wrong part.
    QList<int> partsShown;
    int cycles = 0;

    Size contentSize() const override { return content; }
    platform::Menu *menu() const override { return nullptr; }
    void flashControls() override { ++flashes; }
    void cycleMovieControlsSelectedPart() override { ++cycles; }
    void showTimeForMovieControlsPart(int part) override { partsShown.append(part); }
    void scanBackward(QObject *) override {}
    void scanForward(QObject *) override {}
    void stopScanning(QObject *) override {}
    void skipBackward(QObject *) override {}
    void skipForward(QObject *) override {}
    QImage frameImageAdjustedForAspectRatioAtTime(const MediaTime &) override { return {}; }
};

// The test movie runs at 25 frames a second: one frame is 24 units of 600.
constexpr qint64 kFrame = 24;

// Counts in 600ths of a second: at(600) is one second and at(kFrame) is one frame.
MediaTime at(qint64 value)
{
    return MediaTime{value, 600, 0};
}

// Brings a time to the scale of 600 first, so the comparison does not depend on the scale the
// player reports in: 25/25 of a second gives 600.
qint64 units(const MediaTime &time)
{
    return time.convertedToScale(600).value;
}

// sendEvent delivers at once, so the view has handled the key when this returns. No release
// follows, and the view needs no focus.
void press(QWidget *view, Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(view, &event);
}

// Members are destroyed in reverse order, so the view goes first, while the player and the
// delegate it points to still exist. Keep the view last.
struct Fixture
{
    Delegate delegate;
    MoviePlayer player{MoviePlayer::Output::None};
    TLMovieView view;

    explicit Fixture(const QString &path)
    {
        view.resize(400, 300);
        view.setDelegate(&delegate);
        platform::Error error;
        // A QVERIFY here would leave only this constructor, not the test function, so a failed
        // open is logged and the test's own comparisons have to catch it.
        if (!player.open(path, &error))
            qWarning("%s", qPrintable(error.localizedDescription()));
        view.setMovie(&player);
    }
    ~Fixture() { view.setMovie(nullptr); }
};

} // namespace

// Qt Test runs this once before the test functions, and a failure here keeps them from running.
// The movie must last beyond 1800 units, three seconds, the latest time the rows below use, and
// volumeKeys needs it to have sound.
void TLMovieViewTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_movie = m_dir.filePath(QStringLiteral("movie.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 320, 240, QStringLiteral("25"), 4, true));
}

void TLMovieViewTest::layoutFitsTheContentOnWholePixels_data()
{
    QTest::addColumn<Size>("content");
    QTest::addColumn<Rect>("frame");

    // The exact fit of 640 by 480 is 666.67 wide at x 166.67; the edges move outward.
    QTest::newRow("wider view") << Size{640, 480} << Rect(166, 0, 668, 500);
    // With either side zero there is no shape to keep, so the whole view is used.
    QTest::newRow("no content size fills the view") << Size{0, 0} << Rect(0, 0, 1000, 500);
    QTest::newRow("one side zero fills the view") << Size{640, 0} << Rect(0, 0, 1000, 500);
    // The scale is 500/640, which makes the picture 375 wide from x 312.5 to 687.5. Moving the
    // edges outward gives 312 to 688, a width of 376.
    QTest::newRow("upright content") << Size{480, 640} << Rect(312, 0, 376, 500);
    QTest::newRow("small content is enlarged") << Size{100, 50} << Rect(0, 0, 1000, 500);
}

void TLMovieViewTest::layoutFitsTheContentOnWholePixels()
{
    QFETCH(Size, content);
    QFETCH(Rect, frame);
    Delegate delegate;
    delegate.content = content;
    TLMovieView view;
    view.resize(1000, 500);
    view.setDelegate(&delegate);
    QObject owner;
    int posts = 0;
    // Added after the resize and setDelegate and limited to this view as sender, so the count
    // covers just the two layoutMovie calls below.
    platform::NotificationCenter::defaultCenter()->addObserver(&owner, TLMovieSizeChanged, &view,
                                                               [&posts](const platform::Notification &) { ++posts; });
    view.layoutMovie();
    QCOMPARE(view.movieFrame(), frame);
    QCOMPARE(view.contentSize(), frame.size);
    // Every pass tells, even when nothing changed.
    view.layoutMovie();
    QCOMPARE(posts, 2);
}

void TLMovieViewTest::suspendedLayoutDoesNothing()
{
    Delegate delegate;
    delegate.content = Size{640, 480};
    TLMovieView view;
    view.resize(1000, 500);
    view.setDelegate(&delegate);
    view.layoutMovie();
    QObject owner;
    int posts = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(&owner, TLMovieSizeChanged, &view,
                                                               [&posts](const platform::Notification &) { ++posts; });
    view.setSuspendLayout(true);
    view.resize(800, 500);
    view.layoutMovie();
    QCOMPARE(posts, 0);
    // The view is 800 wide by now, yet the frame is still the one worked out for 1000.
    QCOMPARE(view.movieFrame(), Rect(166, 0, 668, 500));
    view.setSuspendLayout(false);
    view.layoutMovie();
    QCOMPARE(posts, 1);
    // The margin is now (800 - 666.67) / 2 = 66.67, so the edges 66.67 and 733.33 move out to 66
    // and 734. The single post also shows that lifting the suspension does not post by itself.
    QCOMPARE(view.movieFrame(), Rect(66, 0, 668, 500));
}

// The layer gets the negated angle, except that a half turn stays 180 and does not become -180.
// Flips pass through unchanged, without spilling over to the other axis.
void TLMovieViewTest::transformTurnsTheLayerTheOtherWay()
{
    TLMovieView view;
    const QList<std::pair<int, int>> turns{{90, -90}, {-90, 90}, {180, 180}, {0, 0}};
    for (const auto &[rotation, layerRotation] : turns) {
        TLTransform transform;
        transform.setRotation(rotation);
        transform.setFlippedHorizontal(true);
        view.setTransform(transform);
        QCOMPARE(view.movieLayerTransform().rotation(), layerRotation);
        QVERIFY(view.movieLayerTransform().flippedHorizontal());
        QVERIFY(!view.movieLayerTransform().flippedVertical());
    }
}

void TLMovieViewTest::settingAMovieFitsItsSize()
{
    // This view has no delegate, so the size it fits has to come from the movie.
    TLMovieView view;
    view.resize(640, 240);
    QVERIFY(view.movieLayerHidden());
    MoviePlayer player(MoviePlayer::Output::Image);
    QVERIFY(player.open(m_movie));
    TLTransform turned;
    turned.setRotation(90);
    view.setTransform(turned);
    view.setMovie(&player);
    // 320 by 240 fills the height of 240, centred; the transform starts over.
    QCOMPARE(view.movieFrame(), Rect(160, 0, 320, 240));
    QCOMPARE(view.contentSize(), (Size{320, 240}));
    QCOMPARE(view.movieLayerTransform().rotation(), 0);
    QVERIFY(!view.movieLayerHidden());
    // The player was declared after the view and is destroyed before it, so it must be detached by
    // the end of the function.
    view.setMovie(nullptr);
    QVERIFY(view.movieLayerHidden());
    QVERIFY(!view.playing());
    QVERIFY(!view.hasSelection());
}

// Either key unmutes, even when the volume lands on 0, and the result is held between 0 and 3: one
// press up from 2.9 gives 3.0, not more. The second press up changes nothing but still flashes the
// controls, hence three flashes for three presses.
void TLMovieViewTest::volumeKeys()
{
    Fixture f(m_movie);
    QVERIFY(f.player.hasAudio());
    f.player.setVolume(2.9);
    f.player.setMuted(true);
    press(&f.view, Qt::Key_Up);
    QCOMPARE(f.player.volume(), 3.0);
    QVERIFY(!f.player.isMuted());
    press(&f.view, Qt::Key_Up);
    QCOMPARE(f.player.volume(), 3.0);

    f.player.setVolume(0.1);
    f.player.setMuted(true);
    press(&f.view, Qt::Key_Down);
    QCOMPARE(f.player.volume(), 0.0);
    QVERIFY(!f.player.isMuted());
    QCOMPARE(f.delegate.flashes, 3);
}

// A mark moves its own edge to the current time. If that crosses the other edge, both end up at
// the current time: "i" at 1200 with 288 to 600 selected gives 1200 to 1200, not a range of
// negative length.
void TLMovieViewTest::markKeysKeepTheSelectionTheRightWayRound_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("selectionStart");
    QTest::addColumn<qint64>("selectionEnd");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("expectedStart");
    QTest::addColumn<qint64>("expectedEnd");
    QTest::addColumn<int>("part");

    QTest::newRow("i inside the selection") << "i" << qint64(288) << qint64(1200) << qint64(600) << qint64(600) << qint64(1200) << 2;
    QTest::newRow("i after the end empties it there") << "i" << qint64(288) << qint64(600) << qint64(1200) << qint64(1200) << qint64(1200) << 2;
    QTest::newRow("Shift-I acts as i") << "I" << qint64(288) << qint64(600) << qint64(1200) << qint64(1200) << qint64(1200) << 2;
    QTest::newRow("o inside the selection") << "o" << qint64(288) << qint64(1200) << qint64(600) << qint64(288) << qint64(600) << 3;
    QTest::newRow("o before the start empties it there") << "o" << qint64(1200) << qint64(1800) << qint64(600) << qint64(600) << qint64(600) << 3;
}

void TLMovieViewTest::markKeysKeepTheSelectionTheRightWayRound()
{
    QFETCH(QString, key);
    QFETCH(qint64, selectionStart);
    QFETCH(qint64, selectionEnd);
    QFETCH(qint64, now);
    Fixture f(m_movie);
    // The range takes a start and a duration, so the end column has to be turned into a length.
    f.player.setSelection(MediaTimeRange{at(selectionStart), at(selectionEnd - selectionStart)});
    f.player.setCurrentTime(at(now));
    // The key code is the same for "i" and "I"; they differ in the event's text and the Shift
    // modifier, as with real typing.
    press(&f.view, key.toLower() == QLatin1String("i") ? Qt::Key_I : Qt::Key_O, key,
          key == QLatin1String("I") ? Qt::ShiftModifier : Qt::NoModifier);

    const MediaTimeRange selection = f.player.selection();
    QTEST(units(selection.start), "expectedStart");
    QTEST(units(selection.end()), "expectedEnd");
    QVERIFY(selection.duration.value >= 0);
    QCOMPARE(f.delegate.flashes, 1);
    QFETCH(int, part);
    QCOMPARE(f.delegate.partsShown, QList<int>{part});
}

// Extend part 0 moves the playhead, 1 the selection's start and 2 its end. The part reported to
// the delegate is one higher, so 1, 2 or 3; for extend part 3 nothing moves and nothing is
// reported.
void TLMovieViewTest::arrowKeysMoveThePartTheSliderSelected_data()
{
    QTest::addColumn<int>("extendPart");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<qint64>("expectedNow");
    QTest::addColumn<qint64>("expectedStart");
    QTest::addColumn<qint64>("expectedEnd");
    QTest::addColumn<QList<int>>("partsShown");

    // Every case starts at 1 second with the selection from 0.5 to 2 seconds.
    QTest::newRow("left steps the playhead back") << 0 << Qt::Key_Left << 600 - kFrame << qint64(288) << qint64(1200) << QList<int>{1};
    QTest::newRow("right steps it forward") << 0 << Qt::Key_Right << 600 + kFrame << qint64(288) << qint64(1200) << QList<int>{1};
    // The playhead jumps from 600 to the new start, 288 - 24 = 264, rather than moving one frame
    // from where it was.
    QTest::newRow("left moves the start back, the playhead follows")
        << 1 << Qt::Key_Left << 288 - kFrame << 288 - kFrame << qint64(1200) << QList<int>{2};
    QTest::newRow("right moves the end on") << 2 << Qt::Key_Right << 1200 + kFrame << qint64(288) << 1200 + kFrame << QList<int>{3};
    QTest::newRow("another part only flashes the controls") << 3 << Qt::Key_Left << qint64(600) << qint64(288) << qint64(1200) << QList<int>{};
}

void TLMovieViewTest::arrowKeysMoveThePartTheSliderSelected()
{
    QFETCH(int, extendPart);
    QFETCH(Qt::Key, key);
    Fixture f(m_movie);
    // 288 + 912 puts the end at 1200. Both edges and the playhead lie on multiples of 24, so one
    // step lands exactly on a neighbouring frame.
    f.player.setSelection(MediaTimeRange{at(288), at(912)});
    f.player.setCurrentTime(at(600));
    f.view.setArrowKeysExtendPart(extendPart);
    press(&f.view, key);

    QTEST(units(f.player.currentTime()), "expectedNow");
    QTEST(units(f.player.selection().start), "expectedStart");
    QTEST(units(f.player.selection().end()), "expectedEnd");
    QTEST(f.delegate.partsShown, "partsShown");
    QCOMPARE(f.delegate.flashes, 1);
}

void TLMovieViewTest::steppingAnEdgeStopsAtTheOtherEdge()
{
    Fixture f(m_movie);
    // One frame selected; the end stepped back twice stops at the start, which stays put.
    f.player.setSelection(MediaTimeRange{at(600), at(kFrame)});
    // The first step takes the end from 624 to 600, the start; a second unchecked one would reach
    // 576 and turn the range round.
    f.view.extendSelectionEndForward(false);
    QCOMPARE(f.player.selection(), (MediaTimeRange{at(600), at(0)}));
    f.view.extendSelectionEndForward(false);
    QCOMPARE(f.player.selection(), (MediaTimeRange{at(600), at(0)}));
    QCOMPARE(units(f.player.currentTime()), qint64(600));
    // A range of zero length counts as no selection.
    QVERIFY(!f.view.hasSelection());

    // Likewise the start stepped forward stops at the end.
    f.player.setSelection(MediaTimeRange{at(1200), at(kFrame)});
    f.view.extendSelectionStartForward(true);
    f.view.extendSelectionStartForward(true);
    QCOMPARE(f.player.selection(), (MediaTimeRange{at(1200 + kFrame), at(0)}));

    // Setting an edge across the other never leaves a backward range either.
    f.player.setSelection(MediaTimeRange{at(600), at(600)});
    // Unlike a step, which stops at the other edge, setting an edge takes the other one along: the
    // start moves from 600 back to 300.
    f.view.setSelectionEnd(at(300));
    QCOMPARE(f.player.selection(), (MediaTimeRange{at(300), at(0)}));
}

// The larger of the two distances decides what a scroll does. Vertically each line is worth 0.1 of
// volume, so -5 lines take 1 to 0.5, and 40 would give 5 but stop at 3. Horizontally the step is
// one frame however many lines arrive: -5 and 2 both move by 24 units, and the inverted flag swaps
// the direction.
void TLMovieViewTest::scrolling_data()
{
    QTest::addColumn<QPoint>("lines");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<double>("volume");
    QTest::addColumn<qint64>("now");

    // From volume 1 at 1 second; a line of a wheel is 120 eighths of a degree.
    QTest::newRow("mostly vertical changes the volume") << QPoint(3, -5) << false << 0.5 << qint64(600);
    QTest::newRow("mostly horizontal to the right steps forward") << QPoint(-5, 3) << false << 1.0 << 600 + kFrame;
    QTest::newRow("to the left steps back") << QPoint(2, 0) << false << 1.0 << 600 - kFrame;
    QTest::newRow("natural scrolling turns it round") << QPoint(2, 0) << true << 1.0 << 600 + kFrame;
    QTest::newRow("the volume stops at 3") << QPoint(0, 40) << false << 3.0 << qint64(600);
}

void TLMovieViewTest::scrolling()
{
    QFETCH(QPoint, lines);
    QFETCH(bool, inverted);
    QFETCH(double, volume);
    Fixture f(m_movie);
    f.player.setVolume(1);
    f.player.setCurrentTime(at(600));
    const QPointF inside(10, 10);
    // The pixel delta is left empty, so the view has only the angle delta to go by.
    QWheelEvent wheel(inside, f.view.mapToGlobal(inside), QPoint(), lines * 120, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(&f.view, &wheel);

    // Tenths have no exact binary form, so the volume is compared with a tolerance.
    QVERIFY(std::abs(f.player.volume() - volume) < 1e-6);
    QTEST(units(f.player.currentTime()), "now");
    // Scrolling never flashes the controls.
    QCOMPARE(f.delegate.flashes, 0);
}

// Opening a movie selects nothing, and selecting all runs from zero for the player's full
// duration.
void TLMovieViewTest::selectAllAndNone()
{
    Fixture f(m_movie);
    QVERIFY(!f.view.hasSelection());
    f.view.selectAll();
    QCOMPARE(f.player.selection(), (MediaTimeRange{at(0), f.player.duration()}));
    QVERIFY(f.view.hasSelection());
    f.view.selectNone();
    QVERIFY(!f.view.hasSelection());
}
