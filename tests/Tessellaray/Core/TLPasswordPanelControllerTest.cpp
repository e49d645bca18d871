/*
 * Drives TLPasswordPanelController as a user would, both as a sheet on a document window and as a
 * modal panel. runPanel() hides the difference: a test passes a lambda that works on the open
 * panel and gets back a PanelRun with what the controller reported. Alerts are answered by a
 * responder that init() installs, and their texts gather in one shared list that init() empties.
 * Validation handlers run on a thread other than the test's, so what they share with a test is
 * either atomic or read only after the validation has ended.
 */
#include "tests/Tessellaray/Core/TLPasswordPanelControllerTest.h"

#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// What one run reported, in the same shape for a sheet and a modal run, so that a test can check
// both with the same lines.
struct PanelRun
{
    // No value means that the panel ended without an accepted entry. A list that holds an empty
    // string is still a result, as with an empty current password.
    std::optional<QStringList> result;
    bool saveInKeychain = false;
    bool completed = false;
    // For a sheet: runForWindow() came back with the panel attached and no answer given yet. A
    // modal run blocks its caller, so there this is simply set to true.
    bool returnedAtOnce = false;
};

// Runs the panel as a sheet on a fresh document window or as a modal panel, lets interact()
// work on the running panel, then presses Cancel, which does nothing once OK has closed it.
PanelRun runPanel(TLPasswordPanelController &controller, bool asSheet, int fields, int keychain,
                  const TLPasswordPanelController::ValidationHandler &validation, const std::function<void()> &interact)
{
    // The sheet's completion writes into this local by reference, so the sheet has to end before
    // the function returns.
    PanelRun run;
    const QString prompt = QStringLiteral("Enter the password");
    if (asSheet) {
        const DocumentWindow parent = makeDocumentWindow(QStringLiteral("parent"));
        controller.runForWindow(parent.window, prompt, fields, keychain, validation,
                                [&run](const std::optional<QStringList> &result, bool save) {
                                    run.result = result;
                                    run.saveInKeychain = save;
                                    run.completed = true;
                                });
        // Has to be read before interact(), which may close the sheet and so bring the completion.
        run.returnedAtOnce = !run.completed && parent.window->attachedSheet() == controller.window();
        interact();
        // A failing QVERIFY in interact() returns only from that lambda, so the sheet is still
        // ended here.
        controller.cancel(nullptr);
        closeDocuments({parent});
    } else {
        // Starts as the opposite of the box's first state, so that a run which never writes the
        // flag is noticed wherever the box keeps that state. With KeychainChecked the flag starts
        // false, with another mode true.
        run.saveInKeychain = !(keychain == TLPasswordPanelController::KeychainChecked);
        // runWithText() does not return until the panel is done, so the interaction is queued
        // beforehand and runs from the modal event loop.
        QTimer::singleShot(0, &controller, [&] {
            interact();
            // Ends the modal loop also after a failed check in interact(); without it
            // runWithText() would go on waiting.
            controller.cancel(nullptr);
        });
        run.result = controller.runWithText(prompt, fields, keychain, validation, &run.saveInKeychain);
        run.completed = true;
        run.returnedAtOnce = true;
    }
    return run;
}

// Finds a control of the panel by object name and type. The panel keeps ownership of what is
// returned.
template <typename T>
T *child(const TLPasswordPanelController &controller, const char *name)
{
    T *widget = controller.window()->findChild<T *>(QLatin1String(name));
    // Stops debug builds at a missing control; where Q_ASSERT is compiled out, the null pointer
    // reaches the caller.
    Q_ASSERT(widget);
    return widget;
}

// The one list that the alert responder fills and the tests read. It lives as long as the program,
// so it has to be emptied between runs.
QStringList &alertsShown()
{
    static QStringList alerts;
    return alerts;
}

} // namespace

// Qt Test calls this before each test function, and before each row of a data-driven one. An alert
// is recorded as "message|informative text" and answered with its first button, so that it does
// not wait for a user.
void TLPasswordPanelControllerTest::init()
{
    alertsShown().clear();
    platform::Alert::setTestResponder([](platform::Alert &alert) {
        alertsShown() << alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });
}

// Runs after failed rows as well, so that neither the responder nor a window left open by an early
// return is carried into the next one.
void TLPasswordPanelControllerTest::cleanup()
{
    platform::Alert::setTestResponder(nullptr);
    closeAllDocumentWindows();
}

// Entries are given for password1, password2 and password3 in that order, whatever the number of
// fields. One field uses password1, two use password1 and password3, three use them all. An empty
// field that matters disables OK beforehand, while two different entries leave OK enabled and are
// found only when it is pressed.
void TLPasswordPanelControllerTest::fieldShapes_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<bool>("mismatch");
    // Empty: the panel stays open and Cancel ends it without a result.
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    // The result has two entries, the password to validate and the new one. A single field serves
    // as both, so "secret" comes back twice.
    QTest::newRow("one field") << 1 << QStringList{"secret", "", ""} << true << false << QStringList{"secret", "secret"};
    QTest::newRow("one field, empty") << 1 << QStringList{"", "", ""} << false << false << none;
    QTest::newRow("two fields, equal") << 2 << QStringList{"new", "", "new"} << true << false << QStringList{"new", "new"};
    QTest::newRow("two fields, different") << 2 << QStringList{"new", "", "newer"} << true << true << none;
    QTest::newRow("two fields, verify empty") << 2 << QStringList{"new", "", ""} << false << false << none;
    // The hidden second field plays no part with two fields.
    QTest::newRow("two fields, hidden field ignored") << 2 << QStringList{"new", "stale", "new"} << true << false
                                                      << QStringList{"new", "new"};
    // Only with three fields can the two entries of the result differ: the current password comes
    // first, then the new one.
    QTest::newRow("three fields") << 3 << QStringList{"old", "new", "new"} << true << false << QStringList{"old", "new"};
    // An empty current password leaves OK enabled, whereas an empty new or verify field disables
    // it.
    QTest::newRow("three fields, current empty") << 3 << QStringList{"", "new", "new"} << true << false
                                                 << QStringList{"", "new"};
    QTest::newRow("three fields, verify empty") << 3 << QStringList{"old", "new", ""} << false << false << none;
    QTest::newRow("three fields, new empty") << 3 << QStringList{"old", "", "new"} << false << false << none;
    QTest::newRow("three fields, different") << 3 << QStringList{"old", "new", "newer"} << true << true << none;
}

void TLPasswordPanelControllerTest::fieldShapes()
{
    QFETCH(int, fields);
    QFETCH(QStringList, entries);
    QFETCH(bool, okEnabled);
    QFETCH(bool, mismatch);
    QFETCH(QStringList, expected);

    for (const bool asSheet : {true, false}) {
        const QString mode = asSheet ? QStringLiteral("sheet") : QStringLiteral("modal");
        // init() runs once for the row, not once for each mode, so the sheet's alerts have to go
        // before the modal run.
        alertsShown().clear();
        TLPasswordPanelController controller;
        // Filled by the handler on its own thread and read only after the run is over.
        QStringList validated;
        const auto validation = [&validated](const QString &password) {
            validated << password;
            return true;
        };
        const PanelRun run = runPanel(controller, asSheet, fields, 0, validation, [&] {
            QVERIFY(controller.window()->isVisible());
            QCOMPARE(controller.text()->text(), QStringLiteral("Enter the password"));
            const char *names[] = {"password1", "password2", "password3"};
            for (int index = 0; index < 3; ++index) {
                // Fills all three fields, hidden ones too, so that an entry left in a hidden field
                // can show its effect.
                auto *field = child<QLineEdit>(controller, names[index]);
                QCOMPARE(field->echoMode(), QLineEdit::Password);
                field->setText(entries.at(index));
            }
            // password2 shows only with three fields, password3 with two or three.
            QCOMPARE(child<QLineEdit>(controller, "password2")->isVisibleTo(controller.window()), fields == 3);
            QCOMPARE(child<QLineEdit>(controller, "password3")->isVisibleTo(controller.window()), fields > 1);
            auto *ok = child<QPushButton>(controller, "ok");
            QCOMPARE(ok->isEnabled(), okEnabled);
            // click() does nothing on a disabled button, so in those rows the panel stays open
            // until runPanel() cancels it.
            ok->click();
            // The answer comes from another thread. Without this wait runPanel() would cancel the
            // panel before the answer had arrived, and the result would be lost.
            QTRY_VERIFY(!controller.isValidating());
        });

        QVERIFY2(run.returnedAtOnce, qPrintable(mode));
        QVERIFY2(run.completed, qPrintable(mode));
        QCOMPARE(run.result.has_value(), !expected.isEmpty());
        if (run.result)
            QCOMPARE(*run.result, expected);
        // The handler is asked once and sees only the first entry, "old" for {"old", "new"}. After
        // a mismatch or with OK disabled it is not asked at all.
        QCOMPARE(validated, expected.isEmpty() ? QStringList() : QStringList{expected.first()});
        QCOMPARE(alertsShown(), mismatch ? QStringList{QStringLiteral("Your password is not the same as the verify "
                                                                      "password.|Try entering your information again.")}
                                         : QStringList());
        QVERIFY2(!controller.window()->isVisible(), qPrintable(mode));
        // Nothing of the entries outlives the run.
        QCOMPARE(controller.password1() + controller.password2() + controller.password3(), QString());
    }
}

// Typing into any of the three fields has to take the failure away, not only into the one that was
// rejected.
void TLPasswordPanelControllerTest::rejectedPasswordShowsFailureUntilTyping_data()
{
    QTest::addColumn<QString>("typedInto");
    QTest::newRow("current") << QStringLiteral("password1");
    QTest::newRow("new") << QStringLiteral("password2");
    QTest::newRow("verify") << QStringLiteral("password3");
}

void TLPasswordPanelControllerTest::rejectedPasswordShowsFailureUntilTyping()
{
    QFETCH(QString, typedInto);
    for (const bool asSheet : {true, false}) {
        TLPasswordPanelController controller;
        int asked = 0;
        // Refuses the first answer, then accepts.
        const auto validation = [&asked](const QString &password) {
            ++asked;
            // The count alone refuses the first call; the second also needs the right entry. A
            // controller that sent "wrong" again would therefore be refused again.
            return asked > 1 && password == QStringLiteral("right");
        };
        const PanelRun run = runPanel(controller, asSheet, 3, 0, validation, [&] {
            controller.setPassword1(QStringLiteral("wrong"));
            controller.setPassword2(QStringLiteral("new"));
            controller.setPassword3(QStringLiteral("new"));
            // Calls the action directly, without a button as its sender, unlike the click in
            // fieldShapes().
            controller.ok(nullptr);
            QTRY_VERIFY(!controller.isValidating());
            QVERIFY(controller.failedValidation());
            QVERIFY(controller.alert()->isVisibleTo(controller.window()));
            QVERIFY(controller.window()->isVisible());

            // Sends a key event instead of setting the text, since the failure has to go when the
            // user types.
            QTest::keyClick(controller.window()->findChild<QLineEdit *>(typedInto), Qt::Key_Backspace);
            QVERIFY(!controller.failedValidation());
            QVERIFY(!controller.alert()->isVisibleTo(controller.window()));

            // All three are set again: Backspace may have shortened one, and a new password that
            // differs from its verification would never reach the handler.
            controller.setPassword1(QStringLiteral("right"));
            controller.setPassword2(QStringLiteral("new"));
            controller.setPassword3(QStringLiteral("new"));
            controller.ok(nullptr);
            QTRY_VERIFY(!controller.isValidating());
        });
        // One call for each ok(); the cancel() at the end of runPanel() adds none.
        QCOMPARE(asked, 2);
        QCOMPARE(run.result, std::optional<QStringList>(QStringList{"right", "new"}));
        QVERIFY(!controller.failedValidation());
    }
}

// The handler derives a real key, then waits for a timer of the main thread: it can answer only
// if the event loop keeps turning while it runs.
void TLPasswordPanelControllerTest::validationLeavesTheEventLoopRunning()
{
    const QString password = QStringLiteral("right");
    const QByteArray verifier = TLSecurity::hashForPassword(password, 20000);
    for (const bool asSheet : {true, false}) {
        TLPasswordPanelController controller;
        // Both flags cross threads: a timer of the main thread sets released while the handler
        // polls it, and the handler sets ranOnMainThread.
        std::atomic<bool> released{false};
        std::atomic<bool> ranOnMainThread{false};
        QThread *mainThread = QThread::currentThread();
        const auto validation = [&](const QString &entered) {
            ranOnMainThread = QThread::currentThread() == mainThread;
            const bool valid = TLSecurity::verifyPassword(entered, verifier);
            // Bounds the wait, so that a handler run on the main thread fails the test instead of
            // hanging it: the timer could not fire, released would stay false and the answer would
            // be a refusal.
            const QDeadlineTimer deadline(10000);
            while (!released && !deadline.hasExpired())
                QThread::msleep(2);
            return valid && released;
        };
        const PanelRun run = runPanel(controller, asSheet, 1, 0, validation, [&] {
            controller.setPassword1(password);
            controller.ok(nullptr);
            // These states hold right after ok() because the handler waits for released, and the
            // timer that sets it is started only below.
            QVERIFY(controller.isValidating());
            QVERIFY(!child<QPushButton>(controller, "ok")->isEnabled());
            QVERIFY(child<QLineEdit>(controller, "password1")->isReadOnly());
            QTimer::singleShot(20, &controller, [&released] { released = true; });
            // Longer than the ten seconds the handler allows itself, so that its own refusal can
            // still arrive and be reported.
            QTRY_VERIFY_WITH_TIMEOUT(!controller.isValidating(), 15000);
        });
        QVERIFY(!ranOnMainThread);
        QCOMPARE(run.result, std::optional<QStringList>(QStringList{password, password}));
        QVERIFY(!controller.failedValidation());
    }
}

// The interaction returns while the handler is still waiting, so runPanel() cancels in the middle
// of a validation. The run has to end then without a result, and the handler's later "true" must
// change nothing.
void TLPasswordPanelControllerTest::cancelDuringValidationDropsTheAnswer()
{
    for (const bool asSheet : {true, false}) {
        std::atomic<bool> started{false};
        std::atomic<bool> released{false};
        std::atomic<int> answered{0};
        {
            // The count read after this scope expects the handler to have finished by the time the
            // controller is gone. The atomics stand outside the scope because the handler refers
            // to them until its end.
            TLPasswordPanelController controller;
            const auto validation = [&](const QString &) {
                started = true;
                while (!released)
                    QThread::msleep(2);
                ++answered;
                return true;
            };
            const PanelRun run = runPanel(controller, asSheet, 1, 0, validation, [&] {
                controller.setPassword1(QStringLiteral("secret"));
                controller.ok(nullptr);
                QVERIFY(controller.isValidating());
                // Makes sure that the handler is running; otherwise the cancel could come before
                // it had begun, and no answer would be under way.
                QTRY_VERIFY(started);
            });
            QVERIFY(run.completed);
            QVERIFY(!run.result.has_value());
            QVERIFY(!controller.isValidating());
            QVERIFY(!controller.window()->isVisible());
            // Set only after the run was found complete, which shows that the cancel did not
            // depend on the handler's answer.
            released = true;
            // Turns the event loop for a moment, so that an answer still delivered would arrive
            // before the next check.
            QTest::qWait(20);
            QVERIFY(!controller.failedValidation());
        }
        QCOMPARE(answered.load(), 1);
    }
}

// Modes 0, 1 and 2 open the panel with the box unticked, ticked and hidden. There are two columns
// for the saved choice because the sheet and the modal run report differently once the panel is
// cancelled.
void TLPasswordPanelControllerTest::keychainChoice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("sheetSave");
    QTest::addColumn<bool>("modalSave");

    QTest::newRow("unchecked, OK") << 0 << false << "ok" << false << false;
    QTest::newRow("unchecked, ticked, OK") << 0 << true << "ok" << true << true;
    QTest::newRow("checked, OK") << 1 << false << "ok" << true << true;
    // A sheet hands back NO after Cancel; the modal run reports the box as it stands.
    QTest::newRow("checked, Cancel") << 1 << false << "cancel" << false << true;
    QTest::newRow("checked, close button") << 1 << false << "close" << false << true;
    // A hidden box counts as unticked, so nothing asks for the password to be saved.
    QTest::newRow("hidden, OK") << 2 << false << "ok" << false << false;
}

void TLPasswordPanelControllerTest::keychainChoice()
{
    QFETCH(int, mode);
    QFETCH(bool, tick);
    QFETCH(QString, ending);
    QFETCH(bool, sheetSave);
    QFETCH(bool, modalSave);

    for (const bool asSheet : {true, false}) {
        TLPasswordPanelController controller;
        // Without a validation handler OK accepts the entry as it is.
        const PanelRun run = runPanel(controller, asSheet, 1, mode, nullptr, [&] {
            auto *box = child<QCheckBox>(controller, "saveInKeychain");
            QCOMPARE(box->isVisibleTo(controller.window()), mode != 2);
            QCOMPARE(controller.suppressesKeychainOption(), mode == 2);
            QCOMPARE(box->isChecked(), mode == 1);
            if (tick)
                box->click();
            // With one field OK is disabled while the field is empty, so the click below needs an
            // entry.
            controller.setPassword1(QStringLiteral("secret"));
            if (ending == QLatin1String("ok"))
                child<QPushButton>(controller, "ok")->click();
            else if (ending == QLatin1String("cancel"))
                child<QPushButton>(controller, "cancel")->click();
            else
                controller.window()->performClose(nullptr);
        });
        QVERIFY(run.completed);
        QCOMPARE(run.result.has_value(), ending == QLatin1String("ok"));
        QCOMPARE(run.saveInKeychain, asSheet ? sheetSave : modalSave);
        // Even the close button only ends the run; the panel's window is not closed for good.
        QVERIFY(!controller.window()->isClosed());
    }
}

// Starting from three fields, each field fewer takes 30 points off the content height. The left
// edge and maxY() stay where they were, so the height changes at the minY() edge.
void TLPasswordPanelControllerTest::fieldCountResizesWindow()
{
    TLPasswordPanelController controller;
    platform::Window *panel = controller.window();
    QCOMPARE(controller.fieldCount(), 3);
    panel->makeKeyAndOrderFront();
    // Puts the panel at a known place away from the origin and keeps its size, so that a resize
    // which loses the position is noticed.
    panel->setFrame(platform::Rect(200, 300, panel->frame().size.width, panel->frame().size.height), true);
    const platform::Rect before = panel->frame();
    const double contentBefore = panel->contentRectForFrameRect(before).size.height;

    struct Step
    {
        int count;
        // Measured against the height with three fields, not against the step before.
        double contentChange;
    };
    // One field is set twice in a row: the second call must leave the height alone, where
    // subtracting once more would give -120. Going back to three has to restore the first height
    // exactly.
    for (const Step step : {Step{1, -60}, Step{1, -60}, Step{2, -30}, Step{3, 0}}) {
        controller.setFieldCount(step.count);
        const platform::Rect frame = panel->frame();
        QCOMPARE(controller.fieldCount(), step.count);
        QCOMPARE(panel->contentRectForFrameRect(frame).size.height, contentBefore + step.contentChange);
        QCOMPARE(frame.minX(), before.minX());
        QCOMPARE(frame.maxY(), before.maxY());
    }
    panel->orderOut();
}

// The prompts range from a single short line to a text that has to wrap over several, so the
// label's height must follow its text.
void TLPasswordPanelControllerTest::panelFitsItsPrompt_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("prompt");
    const QString launch = QStringLiteral(
        "Enter password to access your recent items. If you choose not to add it to your keyring, you will be "
        "prompted for it every time Tessellaray starts.");
    QTest::newRow("one field, the launch prompt") << 1 << launch;
    QTest::newRow("three fields, the launch prompt twice") << 3 << launch + QLatin1Char(' ') + launch;
    QTest::newRow("one field, one line") << 1 << QStringLiteral("Password?");
}

void TLPasswordPanelControllerTest::panelFitsItsPrompt()
{
    QFETCH(int, fields);
    QFETCH(QString, prompt);
    TLPasswordPanelController controller;
    platform::Window *panel = controller.window();
    // Measured while the panel is open and checked only after the run. A QVERIFY failing inside
    // the timer's lambda would leave it before cancel(), and the modal loop would not end.
    struct Seen
    {
        int textHeight = 0;
        // Starts below zero, so that a measurement that never ran fails the check further down.
        int textNeeds = -1;
        int textBottom = 0;
        int fieldTop = -1;
        QStringList outside;
    } seen;
    QTimer::singleShot(0, &controller, [&] {
        QLabel *text = controller.text();
        seen.textHeight = text->height();
        seen.textNeeds = text->heightForWidth(text->width());
        // Both edges are mapped into the panel's coordinates, where y grows downward, so the
        // label's bottom may at most equal the field's top.
        seen.textBottom = text->mapTo(panel, QPoint(0, text->height())).y();
        seen.fieldTop = child<QLineEdit>(controller, "password1")->mapTo(panel, QPoint(0, 0)).y();
        // The casts give the list one element type, which the loop needs to deduce it.
        for (QWidget *widget : {static_cast<QWidget *>(child<QCheckBox>(controller, "saveInKeychain")),
                                static_cast<QWidget *>(child<QPushButton>(controller, "ok"))}) {
            if (!panel->rect().contains(QRect(widget->mapTo(panel, QPoint(0, 0)), widget->size())))
                seen.outside << widget->objectName();
        }
        controller.cancel(nullptr);
    });
    controller.runWithText(prompt, fields, TLPasswordPanelController::KeychainUnchecked, nullptr);
    // Every line of the prompt shows, above the first field, and the panel holds the rest.
    QVERIFY(seen.textNeeds > 0);
    QVERIFY2(seen.textHeight >= seen.textNeeds, qPrintable(QStringLiteral("%1 < %2").arg(seen.textHeight).arg(seen.textNeeds)));
    QVERIFY(seen.textBottom <= seen.fieldTop);
    QCOMPARE(seen.outside, QStringList());
}

void TLPasswordPanelControllerTest::sheetEndsWhenItsWindowCloses()
{
    TLPasswordPanelController controller;
    const DocumentWindow parent = makeDocumentWindow(QStringLiteral("parent"));
    int calls = 0;
    // These start at values that the completion has to change: a present though empty result, and
    // save as true. Checks that find neither show that the completion really set them.
    std::optional<QStringList> result{QStringList{}};
    bool save = true;
    controller.runForWindow(parent.window, QStringLiteral("prompt"), 1, 1, nullptr,
                            [&](const std::optional<QStringList> &entries, bool saveInKeychain) {
                                ++calls;
                                result = entries;
                                save = saveInKeychain;
                            });
    controller.setPassword1(QStringLiteral("secret"));

    // Closes the parent while the sheet is still attached; the completion is expected before this
    // call returns.
    closeDocuments({parent});

    QCOMPARE(calls, 1);
    QVERIFY(!result.has_value());
    // False although the run began in mode 1 with the box ticked: losing the window counts as
    // Cancel.
    QVERIFY(!save);
    // The panel outlived the window it was a sheet of, emptied.
    QVERIFY(controller.window());
    QVERIFY(!controller.window()->isVisible());
    QCOMPARE(controller.password1(), QString());
}

void TLPasswordPanelControllerTest::windowsTakeInputAfterAModalRun_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << QStringLiteral("ok");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
}

// A modal run has to block other windows while it lasts and give them back afterwards. The same
// probe therefore runs on a window before, during and after the run, again after the controller is
// destroyed, and on a window made later.
void TLPasswordPanelControllerTest::windowsTakeInputAfterAModalRun()
{
    QFETCH(QString, button);
    const DocumentWindow before = makeDocumentWindow(QStringLiteral("before"));
    // Shows that the probe succeeds on this window; without that, its failure during the run would
    // prove nothing.
    QVERIFY(tl::test::windowTakesClicksAndKeys(before.window));
    {
        TLPasswordPanelController controller;
        bool blockedMeanwhile = false;
        QTimer::singleShot(0, &controller, [&] {
            // Has to be probed before the button is clicked, since the click ends the modal run.
            blockedMeanwhile = !tl::test::windowTakesClicksAndKeys(before.window);
            // OK is enabled only with an entry in the field; for Cancel the text makes no
            // difference.
            child<QLineEdit>(controller, "password1")->setText(QStringLiteral("secret"));
            tl::test::clickAsAPerson(child<QPushButton>(controller, button.toLatin1().constData()));
        });
        const std::optional<QStringList> result =
            controller.runWithText(QStringLiteral("Enter the password"), 1, 0, nullptr, nullptr);
        QCOMPARE(result.has_value(), button == QLatin1String("ok"));
        QVERIFY(blockedMeanwhile);
        QVERIFY(!controller.window()->isVisible());
        QVERIFY(tl::test::windowTakesClicksAndKeys(before.window));
    }
    // Also once the panel is gone, and for a window made since.
    QVERIFY(tl::test::windowTakesClicksAndKeys(before.window));
    const DocumentWindow after = makeDocumentWindow(QStringLiteral("after"));
    QVERIFY(tl::test::windowTakesClicksAndKeys(after.window));
    closeDocuments({before, after});
}
