/*
 * Checks the menu that lists open windows: its items, their check marks, and the number keys that
 * bring a window forward. The tests open real windows, have the shared menu rebuild itself and
 * then read back the items carrying the window tag. Key presses are tested without a rebuild,
 * since a shortcut has to work before the menu was ever opened. Windows, menu and preference are
 * shared by all tests, so cleanup closes the windows and resets the preference after each one.
 */
#include "tests/Tessellaray/Core/TLWindowMenuDelegateTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QKeyEvent>
#include <QTest>

using platform::Menu;
using platform::MenuItem;

namespace {

// The tag separates window items from the fixed ones and the separator. The list has to be fetched
// again after an update, since a rebuild replaces the items.
QList<MenuItem *> windowItems(const Menu *menu)
{
    QList<MenuItem *> result;
    for (MenuItem *item : menu->items()) {
        if (item->tag() == TLWindowMenuDelegate::WindowItemTag)
            result.append(item);
    }
    return result;
}

Menu *windowMenu()
{
    return TLWindowMenuDelegate::sharedInstance()->menu();
}

} // namespace

void TLWindowMenuDelegateTest::cleanup()
{
    // Qt Test also calls this after a failed test, so windows left open by it don't show up in the
    // next one's menu.
    closeAllDocumentWindows();
    TLPreferences::restoreDefaultValueForKey(AutoShortcutsWindows);
}

void TLWindowMenuDelegateTest::listsEveryWindowWithNumberShortcuts()
{
    // The value 1 selects Command with a digit, 2 selects Command and Option, and 0 turns the
    // shortcuts off.
    TLPreferences::setInt(1, AutoShortcutsWindows);
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("first")), makeDocumentWindow(QStringLiteral("second"))};
    platform::Window bare; // no title and no document
    bare.show();
    Menu *menu = windowMenu();
    // Counted before the first update, while the menu holds no window items; the check below adds
    // a separator and three windows to it.
    const int fixedItems = int(menu->items().size());
    // Twice: rebuilding replaces the items instead of adding more.
    menu->update();
    menu->update();

    const QList<MenuItem *> items = windowItems(menu);
    QCOMPARE(items.size(), 3);
    QCOMPARE(menu->numberOfItems(), fixedItems + 4);
    QVERIFY(menu->itemAtIndex(fixedItems)->isSeparator());
    QStringList titles;
    for (const MenuItem *item : items) {
        titles << item->title();
        // The title was just added, so the size of the list is the item's number counted from 1.
        QCOMPARE(item->keyEquivalent(), QString::number(titles.size()));
        QCOMPARE(item->keyEquivalentModifierMask(), quint32(platform::ModifierCommand));
    }
    // A window without a title still gets an item, shown as three dots, and the order is that in
    // which the windows were opened.
    QCOMPARE(titles, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("...")}));

    // Choosing an item brings its window forward.
    items.at(0)->trigger();
    QCOMPARE(TLApplication::sharedApplication()->mainWindow(), windows.at(0).window);
    // This window is a local object outside the document list, so closeDocuments doesn't cover it.
    bare.close();
    closeDocuments(windows);
}

void TLWindowMenuDelegateTest::marksMainAndEditedWindows()
{
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("edited")), makeDocumentWindow(QStringLiteral("plain")),
                                        makeDocumentWindow(QStringLiteral("main"))};
    // Marks the document as changed without editing anything, which is enough for the mixed state.
    windows.at(0).document->updateChangeCount(platform::Document::ChangeDone);
    windowMenu()->update();
    const QList<MenuItem *> items = windowItems(windowMenu());
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->state(), MenuItem::State::Mixed);
    QCOMPARE(items.at(1)->state(), MenuItem::State::Off);
    // The window opened last is the main one, so it gets the check mark.
    QCOMPARE(items.at(2)->state(), MenuItem::State::On);
    QVERIFY(items.at(0)->isEnabled());
    closeDocuments(windows);
}

void TLWindowMenuDelegateTest::closingADocumentDropsItsItemAtOnce()
{
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("closing"))};
    auto *documents = TLDocumentController::sharedDocumentController();
    documents->addDocument(windows.first().document);
    windowMenu()->update();
    QCOMPARE(windowItems(windowMenu()).size(), 1);
    windows.first().document->close();
    // The menu isn't updated between closing and this check, so the item has to disappear as part
    // of closing the document.
    QVERIFY(windowItems(windowMenu()).isEmpty());
    closeDocuments(windows);
}

void TLWindowMenuDelegateTest::numberKeysBeforeTheMenuOpens_data()
{
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("window"); // -1: not handled
    const int commandOption = int(Qt::ControlModifier | Qt::AltModifier);
    // The digit counts from 1 and the window index from 0, so key 2 means window 1. Qt's control
    // modifier stands for Command.
    QTest::newRow("command option 2") << 2 << int(Qt::Key_2) << commandOption << 1;
    // The modifiers have to match the preference exactly; Command alone isn't enough when Option
    // is asked for as well.
    QTest::newRow("command 2 under command option") << 2 << int(Qt::Key_2) << int(Qt::ControlModifier) << -1;
    QTest::newRow("command 1") << 1 << int(Qt::Key_1) << int(Qt::ControlModifier) << 0;
    QTest::newRow("switched off") << 0 << int(Qt::Key_1) << int(Qt::ControlModifier) << -1;
    // The test opens three windows, so 9 has no target and the key must be left for others to
    // handle.
    QTest::newRow("past the last window") << 1 << int(Qt::Key_9) << int(Qt::ControlModifier) << -1;
    QTest::newRow("a letter") << 1 << int(Qt::Key_A) << int(Qt::ControlModifier) << -1;
    // Control's key code ends in the code of "!", which is Shift with 1 on the keyboard.
    QTest::newRow("Control with Shift") << 1 << int(Qt::Key_Control) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
}

void TLWindowMenuDelegateTest::numberKeysBeforeTheMenuOpens()
{
    QFETCH(int, preference);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, window);
    TLPreferences::setInt(preference, AutoShortcutsWindows);
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("one")), makeDocumentWindow(QStringLiteral("two")),
                                        makeDocumentWindow(QStringLiteral("three"))};
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QObject *target = nullptr;
    QString action;
    // The menu isn't updated first, so the answer has to come from the open windows and not from
    // existing items.
    const bool handled = TLWindowMenuDelegate::sharedInstance()->menuHasKeyEquivalent(windowMenu(), event, &target, &action);
    QCOMPARE(handled, window >= 0);
    if (handled) {
        // The target is the window itself, so the action can be sent to it without any menu item.
        QCOMPARE(target, windows.at(window).window);
        QCOMPARE(action, TLAction::makeKeyAndOrderFront);
        // Through the application, as a key press that no shortcut took.
        windows.at(2).window->makeKeyAndOrderFront();
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(windows.at(2).window, &press);
        QCOMPARE(TLApplication::sharedApplication()->mainWindow(), windows.at(window).window);
    }
    closeDocuments(windows);
}
