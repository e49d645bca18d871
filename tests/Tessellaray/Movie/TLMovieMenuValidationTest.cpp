/*
 * Checks which movie menu items are enabled or left undecided, and what check mark, title or tool
 * tip validation gives them. The table test fills a plain struct of window facts and validates one
 * item against it with no movie open; the last test opens a generated movie so that the
 * transport's rate and mute settings count. Validation answers with an optional: true or false
 * settles the item, and an empty one leaves it to the window controller.
 */
#include "tests/Tessellaray/Movie/TLMovieMenuValidationTest.h"

#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieMenuValidation.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "tests/Support/TestMovies.h"

#include <QTest>

#include <optional>

using platform::MenuItem;
using platform::MoviePlayer;
using State = platform::MenuItem::State;

namespace {

// The menu items of a window whose facts the test sets, over a bare player of its own (none
// until one is opened).
struct Menus
{
    MoviePlayer player{MoviePlayer::Output::None};
    bool opened = false;
    TLMovieMenuFacts facts;
    // The lambdas read opened at each call, so there is no player until a test sets the flag. They
    // capture this, so a Menus has to stay where it was built.
    TLMovieTransport transport{[this] { return opened ? &player : nullptr; }};
    TLMovieTracks tracks{[this] { return opened ? &player : nullptr; }};
    // Members are initialised in the order they are declared, so this one, built from transport
    // and tracks, must stay below them.
    TLMovieMenuValidation validation{transport, tracks, [this] { return facts; }};

    // The item is not const because validation also writes to it: the tests read back its state,
    // title and tool tip.
    std::optional<bool> validate(MenuItem &item) const { return validation.validate(&item); }
};

// A window of a movie with a picture and a length, in a file, with the bar shown.
TLMovieMenuFacts movieWindow()
{
    // Facts not set here keep the struct's own defaults, and rows that say nothing about full
    // screen, the bar or the active space rest on those.
    TLMovieMenuFacts facts;
    facts.hasVideo = true;
    facts.hasDuration = true;
    facts.savable = true;
    facts.hasFile = true;
    facts.fileType = QStringLiteral("mp4");
    return facts;
}

} // namespace

// Runs once before the tests; if it fails, Qt Test runs none of them, so nothing is written to a
// folder that was not made.
void TLMovieMenuValidationTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

// Each row starts from the same ordinary movie window, changes at most one fact and validates a
// single item in a Menus of its own, so a failure points to that one fact.
void TLMovieMenuValidationTest::commandsFollowWhatTheWindowHas()
{
    struct Row
    {
        const char *name;
        QString action;
        // Tells apart items that share an action, such as the shapes or the chapters.
        int tag;
        std::function<void(TLMovieMenuFacts &)> change;
        std::optional<bool> enabled; // none: the window controller decides
        std::optional<State> state;  // none: not asked
    };
    // For rows about the ordinary window as it stands.
    const auto same = [](TLMovieMenuFacts &) {};
    const QList<Row> rows{
        {"elsewhere than the active space", TLMovieAction::makeBigger, 0,
         [](TLMovieMenuFacts &f) { f.onActiveSpace = false; }, false, {}},
        {"play is the window's", TLMovieAction::togglePlay, 0, same, std::nullopt, {}},
        {"contact sheet", TLMovieAction::createContactSheet, 0, same, true, {}},
        {"contact sheet unsavable", TLMovieAction::createContactSheet, 0,
         [](TLMovieMenuFacts &f) { f.savable = false; }, false, {}},
        {"contact sheet of sound", TLMovieAction::createContactSheet, 0,
         [](TLMovieMenuFacts &f) { f.hasVideo = false; }, false, {}},
        {"bigger", TLMovieAction::makeBigger, 0, same, true, {}},
        {"bigger in full screen", TLMovieAction::makeBigger, 0,
         [](TLMovieMenuFacts &f) { f.inFullScreen = true; }, false, {}},
        {"size group in full screen", TLMovieAction::handleSizeGroup, 0,
         [](TLMovieMenuFacts &f) { f.inFullScreen = true; }, false, {}},
        {"turn in full screen", TLMovieAction::rotateLeft, 0,
         [](TLMovieMenuFacts &f) { f.inFullScreen = true; }, true, {}},
        {"turn of sound", TLMovieAction::handleTransformationGroup, 0,
         [](TLMovieMenuFacts &f) { f.hasVideo = false; }, false, {}},
        {"new view of a file", TLMovieAction::openNewView, 0, same, true, {}},
        {"new view untitled", TLMovieAction::openNewView, 0,
         [](TLMovieMenuFacts &f) { f.hasFile = false; }, false, {}},
        {"navigation untitled", TLAction::handleNavigationGroup, 0,
         [](TLMovieMenuFacts &f) { f.hasFile = false; }, false, {}},
        {"controls shown", TLMovieAction::toggleMovieController, 0, same, true, State::Off},
        {"controls hidden", TLMovieAction::toggleMovieController, 0,
         [](TLMovieMenuFacts &f) { f.barVisible = false; }, true, State::On},
        {"controls in full screen", TLMovieAction::toggleMovieController, 0,
         [](TLMovieMenuFacts &f) { f.inFullScreen = true; }, false, State::Off},
        {"shape chosen", TLMovieAction::setMovieAspectRatio, 2,
         [](TLMovieMenuFacts &f) { f.aspectRatioType = 2; }, true, State::On},
        {"shape not chosen", TLMovieAction::setMovieAspectRatio, 1,
         [](TLMovieMenuFacts &f) { f.aspectRatioType = 2; }, true, State::Off},
        {"shape of sound", TLMovieAction::setMovieAspectRatio, 0,
         [](TLMovieMenuFacts &f) { f.hasVideo = false; }, false, State::On},
        {"play selection only without a length", TLMovieAction::togglePlaySelectionOnly, 0,
         [](TLMovieMenuFacts &f) { f.hasDuration = false; }, false, State::Off},
        {"loop is the window's too", TLMovieAction::toggleLoop, 0, same, std::nullopt, State::Off},
        {"sound track without a length", TLMovieAction::setAudioTrack, 0,
         [](TLMovieMenuFacts &f) { f.hasDuration = false; }, false, State::On},
        {"chapter steps without chapters", TLMovieAction::goToNextChapter, 0, same, false, {}},
        {"the chapter at the time", TLMovieAction::setChapter, 0, same, true, State::On},
        {"another chapter", TLMovieAction::setChapter, 1, same, true, State::Off},
        {"mute without sound", TLMovieAction::toggleMute, 0, same, false, State::Off},
    };
    // No row opens a movie, so transport and tracks work without a player: mute is expected to be
    // disabled, while chapter 0 is still the checked one.
    for (const Row &row : rows) {
        Menus m;
        m.facts = movieWindow();
        row.change(m.facts);
        MenuItem item(QStringLiteral("Item"), row.action);
        item.setTag(row.tag);
        // Starts the item in the opposite state, so the check below passes only if validation
        // really sets it: a row expecting On begins at Off, and one expecting Off begins at On.
        item.setState(row.state && *row.state == State::On ? State::Off : State::On);
        // Compares two optionals, so an undecided answer matches only std::nullopt and is not
        // taken for false.
        QVERIFY2(m.validate(item) == row.enabled, row.name);
        if (row.state)
            QVERIFY2(item.state() == *row.state, row.name);
    }
    // A null item needs a definite false: value_or(true) turns an undecided answer into true,
    // which fails here just as an enabled one would.
    QVERIFY(!Menus().validation.validate(nullptr).value_or(true));

    // Animated GIF… waits for a selection and says how to make one.
    Menus m;
    m.facts = movieWindow();
    MenuItem gif(QStringLiteral("Animated GIF…"), TLMovieAction::createAnimatedGIF);
    QCOMPARE(m.validate(gif), std::optional<bool>(false));
    QCOMPARE(gif.toolTip(), TLMovieMenuValidation::animatedGIFHint());
    // The same item is validated again, so the hint set by the first pass has to be taken off, not
    // merely left unset.
    m.facts.hasSelection = true;
    QCOMPARE(m.validate(gif), std::optional<bool>(true));
    // An item without a tip of its own shows its title.
    QVERIFY(!gif.toolTip().contains(QStringLiteral("I key")));

    // Play All Movies is named for what this window does.
    MenuItem all(QString(), TLMovieAction::playPauseAllMovies);
    // The enabling stays undecided, yet the empty title is still filled in.
    QCOMPARE(m.validate(all), std::nullopt);
    QCOMPARE(all.title(), QStringLiteral("Play All Movies"));
}

// The rate and the mute state come from the transport, not from the facts, so this test works with
// a player that has a movie in it.
void TLMovieMenuValidationTest::rateAndSoundFollowTheTransport()
{
    const QString path = m_folder.filePath(QStringLiteral("sound.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 2, true));
    Menus m;
    platform::Error error;
    // Once this is true the lambdas in Menus hand out the player; a failed open leaves the
    // transport without one.
    m.opened = m.player.open(path, &error);
    QVERIFY2(m.opened, qPrintable(error.localizedDescription()));
    m.facts = movieWindow();
    MenuItem faster(QString(), TLMovieAction::increaseRate);
    MenuItem slower(QString(), TLMovieAction::decreaseRate);
    MenuItem mute(QString(), TLMovieAction::toggleMute);
    MenuItem louder(QString(), TLMovieAction::increaseVolume);

    // The ends of the rate ladder.
    m.transport.setPreferredRate(TLMovieTransport::maximumRate);
    QCOMPARE(m.validate(faster), std::optional<bool>(false));
    QCOMPARE(m.validate(slower), std::optional<bool>(true));
    m.transport.setPreferredRate(TLMovieTransport::minimumRate);
    QCOMPARE(m.validate(faster), std::optional<bool>(true));
    QCOMPARE(m.validate(slower), std::optional<bool>(false));
    // The rate is still at its minimum, where faster was enabled a moment ago, so the missing
    // length alone has to disable it.
    m.facts.hasDuration = false;
    QCOMPARE(m.validate(faster), std::optional<bool>(false));

    // The facts still say the movie has no length, so this also shows that volume and mute do not
    // depend on one.
    QCOMPARE(m.validate(louder), std::optional<bool>(true));
    m.transport.setMuted(true);
    QCOMPARE(m.validate(mute), std::optional<bool>(true));
    QCOMPARE(mute.state(), State::On);
    m.transport.setMuted(false);
    // The check mark changes only through validation; until this call the item still carries On
    // from the pass before.
    m.validate(mute);
    QCOMPARE(mute.state(), State::Off);
}
