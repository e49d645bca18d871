/*
 * Checks the sheet that moves a movie's playhead and selection to typed times. One ten-second
 * movie is opened once and kept for all tests; player() puts its playhead and selection back to
 * known places before a test uses it. runSheet fills a sheet, ends it with a button and waits
 * until it has deleted itself, while sheets that are not ended that way are owned by a unique_ptr.
 * What a sheet remembers outlives it, so cleanup resets that after each test.
 */
#include "tests/Tessellaray/Movie/TLMovieTimeSheetControllerTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Movie/TLMovieTimeSheetController.h"
#include "tests/Support/TestMovies.h"

#include <QPointer>
#include <QTest>

using platform::MediaTime;
using platform::MediaTimeRange;

namespace {

// secs(4) is 2400/600. The cast drops whatever is finer than 1/600 s, which whole seconds do not
// have.
MediaTime secs(double seconds)
{
    return MediaTime{qint64(seconds * 600), 600, 0};
}

// A sheet run on no window, filled as the person would, ended with OK or Cancel.
void runSheet(platform::MoviePlayer *movie, bool settingTime, const QString &time, bool settingSelection,
              const QString &start, const QString &end, int returnCode)
{
    // Nothing here deletes the sheet: it is expected to do so itself once it has ended, and the
    // QPointer turns null when that happens.
    QPointer<TLMovieTimeSheetController> sheet = TLMovieTimeSheetController::movieTimeSheetController();
    sheet->runForWindow(nullptr, movie);
    sheet->setSettingTime(settingTime);
    sheet->setSettingSelection(settingSelection);
    sheet->timeText()->setText(time);
    sheet->selectionStartText()->setText(start);
    sheet->selectionEndText()->setText(end);
    // 1 ends the sheet with OK, any other value with Cancel.
    returnCode == 1 ? sheet->ok(nullptr) : sheet->cancel(nullptr);
    // The wait runs the event loop, which a deferred deletion needs. A failure here returns from
    // this helper only, and the calling test goes on.
    QTRY_VERIFY(sheet.isNull());
}

} // namespace

void TLMovieTimeSheetControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString path = m_folder.filePath(QStringLiteral("ten.mp4"));
    // The 25 frames a second matter to the paste test, whose texts end in a frame count, and the
    // 10 s are the limit that typed times are held to.
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 10));
    // The test object is the parent and so deletes the player.
    m_player = new platform::MoviePlayer(platform::MoviePlayer::Output::None, this);
    QVERIFY(m_player->open(path));
}

void TLMovieTimeSheetControllerTest::cleanup()
{
    // Qt Test calls this after each data row too, so the texts of one row do not fill the sheet of
    // the next.
    TLMovieTimeSheetController::resetRememberedSettings();
}

// Gives the shared player with its playhead at 4 s and 3-6 s selected. The second value of the
// range is a duration, not an end: 3 s + 3 s = 6 s. Tests change this player, so they call this
// before relying on its state.
platform::MoviePlayer *TLMovieTimeSheetControllerTest::player()
{
    m_player->setCurrentTime(secs(4));
    m_player->setSelection(MediaTimeRange{secs(3), secs(3)});
    return m_player;
}

void TLMovieTimeSheetControllerTest::firstUseSetsTheTimeOnly()
{
    // These are the answers while nothing is remembered: the time switched on, the selection off,
    // and the fields of the part that is off disabled and empty.
    std::unique_ptr<TLMovieTimeSheetController> sheet(TLMovieTimeSheetController::movieTimeSheetController());
    QVERIFY(sheet->settingTime());
    QVERIFY(!sheet->settingSelection());
    QVERIFY(sheet->timeText()->isEnabled());
    QVERIFY(!sheet->selectionStartText()->isEnabled());
    QVERIFY(!sheet->selectionEndText()->isEnabled());
    QVERIFY(sheet->selectionStartText()->text().isEmpty());
    QVERIFY(sheet->selectionEndText()->text().isEmpty());
}

void TLMovieTimeSheetControllerTest::typedTimesMoveThePlayheadAndSelection_data()
{
    // The movie is 10 s long; the playhead stands at 4 s and 3-6 s is selected.
    QTest::addColumn<bool>("settingTime");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("settingSelection");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("timeAfter");
    QTest::addColumn<double>("startAfter");
    QTest::addColumn<double>("endAfter");
    // A time without a sign is absolute; one with a sign counts from the value it replaces.
    QTest::newRow("absolute time") << true << "7" << false << "" << "" << 7.0 << 3.0 << 6.0;
    // 4 s + 10 s = 14 s, which is held to the movie's end at 10 s.
    QTest::newRow("ten seconds on") << true << "+10" << false << "" << "" << 10.0 << 3.0 << 6.0;
    // 4 s - 5 s would lie before the movie, so the playhead stops at 0.
    QTest::newRow("five seconds back") << true << "-0:05" << false << "" << "" << 0.0 << 3.0 << 6.0;
    QTest::newRow("one second back") << true << "-1" << false << "" << "" << 3.0 << 3.0 << 6.0;
    QTest::newRow("past the end stops there") << true << "1:00" << false << "" << "" << 10.0 << 3.0 << 6.0;
    QTest::newRow("absolute selection") << false << "" << true << "1" << "2.00" << 4.0 << 1.0 << 2.0;
    // The start counts from the old start, 3 s + 2 s = 5 s, and an empty field leaves its end of
    // the selection alone.
    QTest::newRow("start moves, empty end stays") << false << "" << true << "+2" << "" << 4.0 << 5.0 << 6.0;
    QTest::newRow("empty start stays, end moves") << false << "" << true << "" << "+1" << 4.0 << 3.0 << 7.0;
    // Each end counts from its own old value: 3 s - 1 s = 2 s and 6 s - 2 s = 4 s.
    QTest::newRow("both back") << false << "" << true << "-1" << "-2" << 4.0 << 2.0 << 4.0;
    // Only the end is cut, from 20 s to 10 s; the start at 8 s fits.
    QTest::newRow("selection past the end") << false << "" << true << "8" << "20" << 4.0 << 8.0 << 10.0;
    QTest::newRow("both at once") << true << "+1" << true << "0:01" << "0:02" << 5.0 << 1.0 << 2.0;
}

void TLMovieTimeSheetControllerTest::typedTimesMoveThePlayheadAndSelection()
{
    QFETCH(bool, settingTime);
    QFETCH(QString, time);
    QFETCH(bool, settingSelection);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(double, timeAfter);
    QFETCH(double, startAfter);
    QFETCH(double, endAfter);
    platform::MoviePlayer *movie = player();
    runSheet(movie, settingTime, time, settingSelection, start, end, 1);
    // The player reaches a time it was sent to a moment later.
    QTRY_COMPARE(movie->currentTime().seconds(), timeAfter);
    QCOMPARE(movie->selection().start.seconds(), startAfter);
    QCOMPARE(movie->selection().end().seconds(), endAfter);
}

void TLMovieTimeSheetControllerTest::okRemembersAndCancelChangesNothing()
{
    platform::MoviePlayer *movie = player();
    // With OK these texts would select 1-7 s, so the unchanged selection below shows that Cancel
    // applied nothing. The time is switched off and would not be applied in either case.
    runSheet(movie, false, QStringLiteral("9"), true, QStringLiteral("1"), QStringLiteral("+1"), 0);
    // Where the player was sent before the sheet (it gets there a moment later).
    QTRY_COMPARE(movie->currentTime(), secs(4));
    QCOMPARE(movie->selection(), (MediaTimeRange{secs(3), secs(3)}));
    std::unique_ptr<TLMovieTimeSheetController> fresh(TLMovieTimeSheetController::movieTimeSheetController());
    // Cancel must not be remembered either: a new sheet still comes up as on first use.
    QVERIFY(fresh->timeText()->text().isEmpty());
    QVERIFY(fresh->settingTime());

    // The text of the switched-off time field is remembered as well, so the new sheet shows "9" in
    // a disabled field.
    runSheet(movie, false, QStringLiteral("9"), true, QStringLiteral("1"), QStringLiteral("2"), 1);
    fresh.reset(TLMovieTimeSheetController::movieTimeSheetController());
    QCOMPARE(fresh->timeText()->text(), QStringLiteral("9"));
    QCOMPARE(fresh->selectionStartText()->text(), QStringLiteral("1"));
    QCOMPARE(fresh->selectionEndText()->text(), QStringLiteral("2"));
    QVERIFY(!fresh->settingTime());
    QVERIFY(fresh->settingSelection());
    QVERIFY(!fresh->timeText()->isEnabled());
    QVERIFY(fresh->selectionEndText()->isEnabled());
}

void TLMovieTimeSheetControllerTest::pasteFillsTheFieldOfTheTag()
{
    std::unique_ptr<TLMovieTimeSheetController> sheet(TLMovieTimeSheetController::movieTimeSheetController());
    platform::MoviePlayer *movie = player();
    sheet->runForWindow(nullptr, movie);
    // Each time goes to a field that is not its own, the playhead's to the selection's end for
    // example, which shows that the tag alone picks the field.
    sheet->pasteCurrentTime(TLMovieTimeSheetController::SelectionEndField);
    sheet->pasteSelectionStartTime(TLMovieTimeSheetController::TimeField);
    sheet->pasteSelectionEndTime(TLMovieTimeSheetController::SelectionStartField);
    // At 25 frames a second the frame part counts 25ths.
    QCOMPARE(sheet->selectionEndText()->text(), QStringLiteral("00:00:04.00"));
    QCOMPARE(sheet->timeText()->text(), QStringLiteral("00:00:03.00"));
    QCOMPARE(sheet->selectionStartText()->text(), QStringLiteral("00:00:06.00"));
    // 4 and 0 are the tags of no field, so all three texts must stay as they are.
    sheet->pasteMovieEndTime(4);
    sheet->pasteMovieEndTime(0);
    QCOMPARE(sheet->timeText()->text(), QStringLiteral("00:00:03.00"));
    QCOMPARE(sheet->selectionStartText()->text(), QStringLiteral("00:00:06.00"));
    QCOMPARE(sheet->selectionEndText()->text(), QStringLiteral("00:00:04.00"));
    sheet->pasteMovieEndTime(TLMovieTimeSheetController::TimeField);
    QCOMPARE(sheet->timeText()->text(), QStringLiteral("00:00:10.00"));
}

void TLMovieTimeSheetControllerTest::fieldsTakeTwelveTimeCharactersAtMost()
{
    std::unique_ptr<TLMovieTimeSheetController> sheet(TLMovieTimeSheetController::movieTimeSheetController());
    QLineEdit *field = sheet->timeText();
    field->setFocus();
    // The sign, four pairs of digits and three separators make exactly 12 characters, so the "5"
    // typed next finds no room.
    QTest::keyClicks(field, QStringLiteral("+01:02:03.04"));
    QCOMPARE(field->text(), QStringLiteral("+01:02:03.04"));
    QTest::keyClicks(field, QStringLiteral("5"));
    QCOMPARE(field->text(), QStringLiteral("+01:02:03.04"));
    field->clear();
    // The letter is refused and the rest goes in. The text is typed because QLineEdit applies a
    // validator to typing but not to setText.
    QTest::keyClicks(field, QStringLiteral("1a:2"));
    QCOMPARE(field->text(), QStringLiteral("1:2"));
}
