/*
 * Tests the panel that picks a play time in hours and minutes with a sleep option. Apart from the
 * title test, which calls a static function, each test makes its own panel, drives it through its
 * setters, its fields or its buttons' methods, and checks that values, fields and the OK button
 * agree. Tables pin the conversion between seconds and whole minutes.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowTimerPanelControllerTest.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowTimerPanelController.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The factory returns a plain pointer; the wrapper makes the test its owner, so the panel also
// goes when a failed check returns early.
std::unique_ptr<TLSlideshowTimerPanelController> makePanel()
{
    return std::unique_ptr<TLSlideshowTimerPanelController>(
        TLSlideshowTimerPanelController::slideshowTimerPanelController());
}

} // namespace

void TLSlideshowTimerPanelControllerTest::minimumTime_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("selected");
    QTest::newRow("nothing") << 0 << 0 << false;
    QTest::newRow("a minute") << 0 << 1 << true;
    QTest::newRow("an hour") << 1 << 0 << true;
    QTest::newRow("both") << 11 << 59 << true;
}

void TLSlideshowTimerPanelControllerTest::minimumTime()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(bool, selected);
    const auto panel = makePanel();
    panel->setHours(hours);
    panel->setMinutes(minutes);
    QCOMPARE(panel->minimumTimeSelected(), selected);
    QCOMPARE(panel->okButton()->isEnabled(), selected);
}

void TLSlideshowTimerPanelControllerTest::fieldsAndOkFollowTheValues()
{
    const auto panel = makePanel();
    QSignalSpy changes(panel.get(), &TLSlideshowTimerPanelController::minimumTimeSelectedChanged);
    QVERIFY(!panel->okButton()->isEnabled());
    panel->setMinutes(20);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(panel->minutesField()->value(), 20);
    QVERIFY(panel->okButton()->isEnabled());
    // The person's edits reach the values, and their observers.
    panel->hoursField()->setValue(2);
    QCOMPARE(panel->hours(), 2);
    // 0:20 and 2:20 both count as selected, so the signal comes with a change of the values and
    // does not wait for the answer to flip.
    QCOMPARE(changes.size(), 2);
    panel->minutesField()->setValue(0);
    panel->hoursField()->setValue(0);
    QVERIFY(!panel->minimumTimeSelected());
    QVERIFY(!panel->okButton()->isEnabled());
    panel->sleepCheckBox()->setChecked(true);
    QVERIFY(panel->sleep());
    panel->setSleep(false);
    QVERIFY(!panel->sleepCheckBox()->isChecked());
}

void TLSlideshowTimerPanelControllerTest::runAnswersTheButton_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TLSlideshowTimerPanelControllerTest::runAnswersTheButton()
{
    QFETCH(bool, confirm);
    const auto panel = makePanel();
    panel->setHours(1);
    bool shownWhileRunning = false;
    // run() blocks until the panel is answered, so the answer is queued beforehand and the zero
    // timer fires inside its event loop. With the panel as context, the call is dropped if the
    // panel goes first.
    QTimer::singleShot(0, panel.get(), [&] {
        shownWhileRunning = panel->window()->isVisible();
        if (confirm)
            panel->ok();
        else
            panel->cancel();
    });
    QCOMPARE(panel->run(), confirm);
    QVERIFY(shownWhileRunning);
    QVERIFY(!panel->window()->isVisible());
}

void TLSlideshowTimerPanelControllerTest::playTimeRoundTrip_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("playTime");
    QTest::newRow("an hour and a half") << 5400.0 << 1 << 30 << 5400;
    // 90.5 s holds one whole minute; the other 30.5 s are dropped, so 60 s comes back.
    QTest::newRow("part minutes drop") << 90.5 << 0 << 1 << 60;
    // 11 × 3600 + 55 × 60 = 42900.
    QTest::newRow("the longest") << 42900.0 << 11 << 55 << 42900;
    QTest::newRow("none") << 0.0 << 0 << 0 << 0;
}

void TLSlideshowTimerPanelControllerTest::playTimeRoundTrip()
{
    QFETCH(double, seconds);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, playTime);
    const auto panel = makePanel();
    panel->setPlayTime(seconds);
    QCOMPARE(panel->hours(), hours);
    QCOMPARE(panel->minutes(), minutes);
    QCOMPARE(panel->playTime(), playTime);
}

void TLSlideshowTimerPanelControllerTest::timedPlayTitle_data()
{
    QTest::addColumn<double>("playTime");
    QTest::addColumn<bool>("sleep");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << 5400.0 << false << QStringLiteral("Play For 01:30\u2026");
    // 5430 s is 90.5 minutes, which the title shows as 91, or 01:31, while setPlayTime() drops
    // part minutes. The escape takes exactly four hex digits, so the 01 after it belongs to the
    // time.
    QTest::newRow("sleeping, minutes up") << 5430.0 << true << QStringLiteral("Play For \u26A101:31\u2026");
    QTest::newRow("none") << 0.0 << false << QStringLiteral("Play For 00:00\u2026");
}

void TLSlideshowTimerPanelControllerTest::timedPlayTitle()
{
    QFETCH(double, playTime);
    QFETCH(bool, sleep);
    QFETCH(QString, title);
    QCOMPARE(TLSlideshowTimerPanelController::timedPlayTitle(playTime, sleep), title);
}
