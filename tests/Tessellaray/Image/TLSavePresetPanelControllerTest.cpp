/*
 * Tests the panel that asks for a preset's name, partly with a runner standing in for the user and
 * partly with real key events. The runner returns 1 to confirm or 0 to cancel, and run answers the
 * name or nothing accordingly. The runner and the clock source are shared by the whole program, so
 * cleanup resets both.
 */
#include "tests/Tessellaray/Image/TLSavePresetPanelControllerTest.h"

#include "Platform/Time/Clock.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLDate.h"
#include "Tessellaray/Source/Image/TLSavePresetPanelController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

void TLSavePresetPanelControllerTest::cleanup()
{
    // Both hooks may refer to local variables of the test that set them, so neither may outlive
    // it.
    TLSavePresetPanelController::setPanelRunner({});
    platform::Clock::setSource({});
}

void TLSavePresetPanelControllerTest::runProposesANameAndAnswersTheEditedOne()
{
    // 2024-03-05 14:30 UTC, in seconds since 2001.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30), QTimeZone::utc());
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Holds the clock still at that moment, since the proposed name contains the current date and
    // time.
    platform::Clock::setSource([&] { return double(reference.secsTo(when)); });

    QString proposed;
    int code = 1;
    TLSavePresetPanelController::setPanelRunner([&](TLSavePresetPanelController *save) {
        proposed = save->nameField()->text();
        save->nameField()->setText(QStringLiteral("Evening"));
        // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand
        // to make the change count as the user's.
        Q_EMIT save->nameField()->textEdited(save->nameField()->text());
        return code;
    });
    TLSavePresetPanelController save;
    const std::optional<QString> name = save.run();
    QVERIFY(name);
    QCOMPARE(*name, QStringLiteral("Evening"));
    // The expected text is built from local time, so the test does not depend on the machine's
    // time zone.
    QCOMPARE(
        proposed,
        QStringLiteral("Untitled Preset %1").arg(TLDate::descriptionWithShortFormat(when.toLocalTime())));
    QVERIFY(!save.window()->isVisible());

    // The runner holds this variable by reference, so the next run is cancelled without installing
    // another one.
    code = 0;
    QVERIFY(!save.run());
}

void TLSavePresetPanelControllerTest::okIsEnabledOnlyWithAName()
{
    std::unique_ptr<TLSavePresetPanelController> save(
        TLSavePresetPanelController::savePresetPanelController());
    // A new controller has no name yet; the proposal is made by run.
    QVERIFY(!save->canSave());
    QVERIFY(!save->okButton()->isEnabled());
    save->setName(QStringLiteral("A"));
    QVERIFY(save->okButton()->isEnabled());
    QCOMPARE(save->nameField()->text(), QStringLiteral("A"));
    save->nameField()->setText(QString());
    Q_EMIT save->nameField()->textEdited(QString());
    QVERIFY(!save->canSave());
    QVERIFY(!save->okButton()->isEnabled());
}

void TLSavePresetPanelControllerTest::returnInTheNameFieldConfirms()
{
    TLSavePresetPanelController save;
    bool typed = false;
    // No runner is set here, so run waits for input. The timer is started beforehand and fires
    // while run is waiting, which lets the keys reach the open panel.
    QTimer::singleShot(0, &save, [&] {
        QLineEdit *field = save.nameField();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Evening"));
        QTest::keyClick(field, Qt::Key_Return);
        typed = true;
    });
    // Ends the panel should Return leave it up.
    QTimer::singleShot(5000, &save, [&save] { save.cancel(nullptr); });
    const std::optional<QString> name = save.run();
    // Tells a run that ended after the typing from one that ended before the keys were sent.
    QVERIFY(typed);
    QVERIFY(name);
    QCOMPARE(*name, QStringLiteral("Evening"));
}

void TLSavePresetPanelControllerTest::comesDownOverThePicturesWindow()
{
    platform::Window picture;
    picture.setGeometry(300, 200, 640, 480);
    picture.show();
    QRect placed;
    TLSavePresetPanelController::setPanelRunner([&](TLSavePresetPanelController *save) {
        // The panel must already be in place when the runner is called. The size is the one it
        // would be shown with.
        placed = QRect(save->window()->pos(), save->window()->sizeToShow());
        return 0;
    });
    TLSavePresetPanelController save;
    QVERIFY(!save.run(&picture));
    // From the top of the window, centred across it: where its sheets come down.
    QCOMPARE(placed.top(), picture.geometry().top());
    // QRect::center rounds to whole pixels: the picture spans x 300 to 939, whose middle 619.5
    // becomes 619. A difference of one pixel is therefore accepted.
    QVERIFY2(qAbs(placed.center().x() - picture.geometry().center().x()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y())));
}
