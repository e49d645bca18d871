/*
 * Drives the keyboard shortcuts panel and its key capture panel against the application's real
 * main menu. A key event becomes a key equivalent with a modifier mask, the capture checks that
 * pair for conflicts, and an accepted pair reaches the menu at once but the shortcuts file only
 * when the window closes or the application terminates. The menu, the alert responder and the file
 * are shared by the tests, so initTestCase() records the menu's shortcuts, and cleanup() puts them
 * back and removes the other two.
 */
#include "tests/Tessellaray/Commands/TLKeyboardShortcutsPanelControllerTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Commands/TLSetKeyboardShortcutPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using platform::MenuItem;
using platform::ModifierCommand;
using platform::ModifierControl;
using platform::ModifierOption;
using platform::ModifierShift;

namespace {

// An action alone does not identify a command, as several items can share one, so the tag is part
// of the search.
MenuItem *command(const QString &action, int tag = 0)
{
    return TLMenu::itemInMenu(platform::Application::shared()->mainMenu(), action, tag);
}

QVariantList currentRecords()
{
    QVariantList records;
    // The empty last argument excludes no action, so cleanup() can restore whatever is collected
    // here.
    TLMenuShortcuts::addKeyboardShortcutsForMenu(platform::Application::shared()->mainMenu(), records, {});
    return records;
}

// Lets a test build the capture panel on the stack and hand it key events directly, without a
// modal run.
struct Panel : TLSetKeyboardShortcutPanelController
{
    Panel() : TLSetKeyboardShortcutPanelController(nullptr) {}
};

} // namespace

void TLKeyboardShortcutsPanelControllerTest::initTestCase()
{
    // Both calls come before any test edits a shortcut, so the record and the program's defaults
    // describe the untouched menu.
    m_menuAtStart = currentRecords();
    TLKeyboardShortcuts::shared().defaultKeyboardShortcuts();
}

void TLKeyboardShortcutsPanelControllerTest::cleanup()
{
    // The records hold values and no item pointers, so each item is looked up again by action and
    // tag.
    for (const QVariant &value : std::as_const(m_menuAtStart)) {
        const QVariantMap record = value.toMap();
        TLMenuShortcuts::setShortcut(command(record.value("action").toString(), record.value("tag").toInt()),
                                     record.value("key").toString(), quint32(record.value("modifiers").toLongLong()));
    }
    TLKeyboardShortcutsPanelController::hide();
    platform::Alert::setTestResponder({});
    // The file goes last, because a panel that is closed with changes writes it. Two tests check
    // that it does not exist before their own save.
    QFile::remove(TLKeyboardShortcuts::shared().filePath());
}

void TLKeyboardShortcutsPanelControllerTest::cleanupTestCase()
{
    // Without the panel's controller, preference changes no longer touch the menus.
    delete TLKeyboardShortcutsPanelController::sharedInstance();
}

void TLKeyboardShortcutsPanelControllerTest::displayStrings_data()
{
    QTest::addColumn<QString>("key");
    // Command is shown as Ctrl, Option as Alt and Control as Meta. Shift may be missing from the
    // mask, since an upper case key already implies it.
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upper case implies Shift") << "A" << quint32(ModifierCommand) << "Ctrl+Shift+A";
    QTest::newRow("lower case") << "a" << quint32(ModifierCommand) << "Ctrl+A";
    QTest::newRow("function key") << "F5" << quint32(ModifierCommand) << "Ctrl+F5";
    QTest::newRow("arrow with Option") << "Left" << quint32(ModifierCommand | ModifierOption) << "Ctrl+Alt+Left";
    QTest::newRow("Control reads Meta") << "f" << quint32(ModifierCommand | ModifierControl) << "Meta+Ctrl+F";
    QTest::newRow("no key, no shortcut") << "" << quint32(ModifierCommand) << "";
}

void TLKeyboardShortcutsPanelControllerTest::displayStrings()
{
    QFETCH(QString, key);
    QFETCH(quint32, modifiers);
    QFETCH(QString, shown);
    QCOMPARE(ShortcutDisplayString(key, modifiers), shown);
}

void TLKeyboardShortcutsPanelControllerTest::keyEvents_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("qtModifiers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint32>("modifiers");
    // The case of the letter carries Shift: Ctrl+Shift+A becomes "A" with Command alone, and
    // Ctrl+A becomes "a" with the same mask.
    QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << "A"
                                    << quint32(ModifierCommand);
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::ControlModifier) << "a" << quint32(ModifierCommand);
    QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::ControlModifier) << "5" << quint32(ModifierCommand);
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << "F5" << quint32(ModifierCommand);
    QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::ControlModifier | Qt::AltModifier) << "Left"
                                << quint32(ModifierCommand | ModifierOption);
    QTest::newRow("Meta is Control") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::MetaModifier) << "k"
                                     << quint32(ModifierCommand | ModifierControl);
    // Pressing only a modifier gives an empty key, which means that there is no shortcut yet.
    QTest::newRow("modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "" << quint32(0);
}

void TLKeyboardShortcutsPanelControllerTest::keyEvents()
{
    QFETCH(int, qtKey);
    QFETCH(int, qtModifiers);
    QFETCH(QString, key);
    QFETCH(quint32, modifiers);
    const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(qtModifiers));
    quint32 mask = 0;
    QCOMPARE(TLSetKeyboardShortcutPanelController::keyEquivalentForEvent(&event, &mask), key);
    // Without a key there is no shortcut to turn back into a Qt sequence, so the round trip is
    // skipped.
    if (key.isEmpty())
        return;
    // For the shifted letter, "A" with Command must lead back to Ctrl+Shift+A below, with Shift
    // regained from the upper case.
    QCOMPARE(mask, modifiers);
    // The key equivalent becomes the same Qt shortcut again.
    QCOMPARE(platform::keySequenceForKeyEquivalent(key, mask),
                 QKeySequence(QKeyCombination(Qt::KeyboardModifiers(qtModifiers), Qt::Key(qtKey))));
}

void TLKeyboardShortcutsPanelControllerTest::captureRefusesAndAsks()
{
    QStringList alerts;
    QString answer = "OK";
    // The answer is captured by reference, so assigning a new title changes the reply to later
    // alerts. The button's index is added to FirstButtonReturn, and a title the alert lacks would
    // give the code just below it.
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        alerts.append(alert.messageText + ": " + alert.informativeText);
        return platform::Alert::FirstButtonReturn + int(alert.buttons().indexOf(answer));
    });
    Panel panel;
    const auto press = [&panel](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return panel.keyDown(&event);
    };
    // Without Ctrl only a beep.
    QVERIFY(!press(Qt::Key_Escape, Qt::NoModifier));
    QVERIFY(!press(Qt::Key_Return, Qt::NoModifier));
    QVERIFY(alerts.isEmpty());
    // The Window menu's digits (Ctrl, by default) are reserved.
    QVERIFY(!press(Qt::Key_5, Qt::ControlModifier));
    QCOMPARE(alerts.last(), QStringLiteral("Reserved shortcut: Ctrl+5 is reserved for other uses."));
    // Ctrl+W belongs to Close: asked, and declined.
    answer = "Cancel";
    QVERIFY(!press(Qt::Key_W, Qt::ControlModifier));
    QCOMPARE(alerts.last(), QStringLiteral("Shortcut already in use: Ctrl+W is already used for \"Close\". Use it anyway?"));
    // A declined key leaves nothing behind, so the panel still has no shortcut to hand over.
    QVERIFY(!panel.shortcut());
    // A shifted letter is held by Page Setup… as "p" with Shift, and pressed as "P".
    QVERIFY(!press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(alerts.last(),
             QStringLiteral("Shortcut already in use: Ctrl+Shift+P is already used for \"Page Setup…\". Use it anyway?"));
    answer = "OK";
    // The same key that was declined above is accepted once the alert is confirmed, so a refusal
    // has no lasting effect.
    QVERIFY(press(Qt::Key_W, Qt::ControlModifier));
    QCOMPARE(panel.shortcut()->value("key").toString(), QStringLiteral("w"));
    QCOMPARE(panel.shortcut()->value("modifiers").toLongLong(), qint64(ModifierCommand));
    QCOMPARE(panel.result(), 1);
    // One alert for the reserved digit, two for the declined letters and one for the accepted
    // Ctrl+W. The two keys without Ctrl add none.
    QCOMPARE(alerts.size(), 4);
}

void TLKeyboardShortcutsPanelControllerTest::treeListsMenusAndCommands()
{
    const QVariantList tree = TLKeyboardShortcutsPanelController::sharedInstance()->shortcuts();
    QList<int> path;
    const auto close = TLKeyboardShortcutsPanelController::keyboardShortcutForAction("performClose:", 0, tree, &path);
    QVERIFY(close);
    // The tree holds a shortcut as a list of key and modifiers.
    QCOMPARE(close->value("shortcut").toList(), (QVariantList{"w", qint64(ModifierCommand)}));
    // The path lists the index at each level, from the outside in: first the menu, then the
    // command inside it.
    QCOMPARE(path.size(), 2);
    QCOMPARE(tree.at(path.first()).toMap().value("title").toString(), QStringLiteral("File"));
    // Commands the menu builders fill are not listed.
    QVERIFY(!TLKeyboardShortcutsPanelController::keyboardShortcutForAction("openWithApplication:", 0, tree));
}

void TLKeyboardShortcutsPanelControllerTest::panelCapturesAKeyAndAppliesItAtOnce()
{
    TLKeyboardShortcutsPanelController *controller = TLKeyboardShortcutsPanelController::sharedInstance();
    controller->showWindow();
    QTreeWidget *outline = controller->outlineView();
    // Commands sit below their menus' rows, so the search must be recursive. Exactly one match
    // makes sure that the right row is selected.
    const QList<QTreeWidgetItem *> rows = outline->findItems("Minimize", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    outline->setCurrentItem(rows.first());
    // Ctrl+W belongs to Close, so an alert is expected, and its first button accepts the key.
    platform::Alert::setTestResponder([](platform::Alert &) { return platform::Alert::FirstButtonReturn; });
    int changes = 0;
    auto *center = platform::NotificationCenter::defaultCenter();
    // The observer writes to a local variable, so it has to be removed before this function
    // returns.
    center->addObserver(this, "TLKeyboardShortcutsChanged", nullptr, [&changes](const platform::Notification &) { ++changes; });

    // The set-shortcut panel runs modally: the keys go to it while it runs.
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        // A real keyboard sends Ctrl on its own before the letter. The panel must ignore that
        // event and wait for the next one.
        QTest::keyClick(modal, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(modal, Qt::Key_W, Qt::ControlModifier);
    });
    // Works on the current row and returns only after the capture panel has closed, so the timer
    // has to be set before this call.
    controller->setShortcut();
    center->removeObserver(this);

    QCOMPARE(command("performMiniaturize:")->keyEquivalent(), QStringLiteral("w"));
    // The key moves instead of being shared: Close loses it in the same step.
    QCOMPARE(command("performClose:")->keyEquivalent(), QString());
    // Two commands changed, but observers are told once.
    QCOMPARE(changes, 1);
    QVERIFY(controller->isChanged());
    // The tree is rebuilt: Close shows no shortcut any more.
    QTreeWidgetItem *closeRow = outline->findItems("Close", Qt::MatchExactly | Qt::MatchRecursive).first();
    // The rows found earlier belong to the old tree and must not be used here, so the items are
    // searched for again. Column 1 shows the shortcut.
    QCOMPARE(closeRow->text(1), QString());
    QCOMPARE(outline->findItems("Minimize", Qt::MatchExactly | Qt::MatchRecursive).first()->text(1),
             QStringLiteral("Ctrl+W"));

    // Closing writes the table once.
    const QString path = TLKeyboardShortcuts::shared().filePath();
    // The menus have changed already, yet nothing is written while the window stays open.
    QVERIFY(!QFile::exists(path));
    controller->window()->close();
    // The file holds only commands that differ from their defaults: Minimize with "w" and Close
    // with an empty key.
    QCOMPARE(platform::PropertyList::readFile(path).toMap().value("Shortcuts").toList().size(), 2);
    QVERIFY(!controller->isChanged());
}

void TLKeyboardShortcutsPanelControllerTest::quittingWithThePanelOpenSavesAKeyJustGiven()
{
    TLKeyboardShortcutsPanelController *controller = TLKeyboardShortcutsPanelController::sharedInstance();
    controller->showWindow();
    // Gives the key directly, without the capture panel and its alerts.
    controller->applyShortcut(QStringLiteral("performMiniaturize:"), 0, QStringLiteral("m"), ModifierCommand | ModifierOption);
    QVERIFY(controller->isChanged());
    const QString path = TLKeyboardShortcuts::shared().filePath();
    QVERIFY(!QFile::exists(path));

    // The window is still open here, so the save has to come from the notification. It must be
    // finished when post() returns, because the file is read right after.
    platform::NotificationCenter::defaultCenter()->post(platform::ApplicationWillTerminateNotification);
    const QVariantList saved = platform::PropertyList::readFile(path).toMap().value("Shortcuts").toList();
    // Searches by action, so the test depends neither on the order of the saved entries nor on
    // their number.
    const auto minimize = std::find_if(saved.begin(), saved.end(), [](const QVariant &entry) {
        return entry.toMap().value("action").toString() == QStringLiteral("performMiniaturize:");
    });
    // Must come before the iterator is used, as end() can't be dereferenced. On failure it prints
    // how many entries were saved.
    QVERIFY2(minimize != saved.end(), qPrintable(QString::number(saved.size())));
    QCOMPARE(minimize->toMap().value("key").toString(), QStringLiteral("m"));
    QVERIFY(!controller->isChanged());
}
