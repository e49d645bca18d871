/*
 * Runs the application's own menu, document controller and recent items controller to check what
 * closing a document leaves in the history and how the key for openRecentItem: is stored. Pictures
 * and catalogs are written into m_folder, opened through the shared document controller and
 * closed, and the items are then read back from the shared recent items controller. The shortcut
 * tests look at the saved property list as well as at the live objects. History carries over from
 * one test to the next, so sizes are checked as minimums, and the tests that change the key put
 * the launch values back at the end.
 */
#include "tests/Tessellaray/Launch/TLOpenRecentCommandsTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using platform::MenuItem;
using platform::ModifierCommand;
using platform::ModifierOption;
using platform::ModifierShift;

namespace {

const QString openRecentItemAction = QStringLiteral("openRecentItem:");

MenuItem *mainMenuItem(const QString &action)
{
    return TLMenu::itemInMenu(platform::Application::shared()->mainMenu(), action, 0);
}

// The command rows of the keyboard shortcuts table that send the action.
int rowsOfAction(const QVariantList &nodes, const QString &action)
{
    int rows = 0;
    // A node with children counts only through them, and its own action is ignored; a leaf adds 1
    // on an exact match. A group holding one matching and one other leaf, beside a matching leaf,
    // gives 1 + 1 = 2.
    for (const QVariant &value : nodes) {
        const QVariantMap node = value.toMap();
        rows += node.contains(QStringLiteral("children")) ? rowsOfAction(node.value(QStringLiteral("children")).toList(), action)
                                                          : int(node.value(QStringLiteral("action")).toString() == action);
    }
    return rows;
}

// Opens a picture and closes it again, so that it goes into the history.
void openAndClosePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(uint(qHash(path))));
    // A failed check here leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    QVERIFY(picture.save(path));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    // Opening may finish after openFiles returns, so the document has to be waited for before the
    // next line dereferences it.
    QTRY_VERIFY(documents->documentForURL(QUrl::fromLocalFile(path)));
    documents->documentForURL(QUrl::fromLocalFile(path))->close();
}

} // namespace

void TLOpenRecentCommandsTest::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so they can build paths in the
    // folder without checking it again.
    QVERIFY(m_folder.isValid());
}

void TLOpenRecentCommandsTest::showAllOpensThePanelOnceItemsAreStored()
{
    // A picture opened and closed again goes into the history.
    const QString path = m_folder.filePath(QStringLiteral("seen.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QVERIFY(picture.save(path));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    QTRY_VERIFY(documents->documentForURL(QUrl::fromLocalFile(path)));
    documents->documentForURL(QUrl::fromLocalFile(path))->close();
    // The item may reach the history only after close returns, and the menu command is checked
    // against a history that is no longer empty.
    QTRY_VERIFY(!TLRecentItemsController::sharedInstance()->items().isEmpty());

    MenuItem *showAll = mainMenuItem(TLRecentItemsController::runRecentItemsPanelAction);
    QVERIFY(showAll);
    showAll->parentMenu()->update();
    QVERIFY(showAll->isEnabled());
    platform::Window *shown = nullptr;
    // Queued before the trigger, because a modal panel holds trigger() until its session ends. The
    // timer fires inside that session, notes the modal window and stops it. If no panel comes up,
    // shown stays null and the last check fails.
    QTimer::singleShot(0, [&shown] {
        shown = platform::Application::shared()->modalWindow();
        platform::Application::shared()->stopModalWithCode(0);
    });
    showAll->trigger();
    QVERIFY(shown);
}

void TLOpenRecentCommandsTest::openMostRecentItemShortcutIsSavedAndRestored()
{
    // The defaults the program collected at launch hold the command, as the table shows it.
    QVERIFY(TLKeyboardShortcuts::shared().defaultKeyboardShortcutForAction(openRecentItemAction, 0));
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    const QString launchKey = recent->shortcut();
    const quint32 launchModifiers = recent->shortcutModifier();

    const QString path = m_folder.filePath(QStringLiteral("shortcuts.plist"));
    platform::Menu *mainMenu = platform::Application::shared()->mainMenu();
    {
        // Works on a file in the test's folder instead of the one the shared shortcuts use. The
        // scope ends this object before the file is read and a second one is built from it.
        TLKeyboardShortcuts shortcuts(mainMenu, path);
        // Has to come before the key is changed: the new key then differs from what was collected
        // here, and the saved list holds that single changed command.
        shortcuts.initializeKeyboardShortcuts();
        recent->setShortcut(QStringLiteral("o"));
        recent->setShortcutModifier(ModifierCommand | ModifierOption);
        QVERIFY(shortcuts.saveKeyboardShortcuts());
    }
    const QVariantList entries =
        platform::PropertyList::readFile(path).toMap().value(QStringLiteral("Shortcuts")).toList();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().toMap().value(QStringLiteral("action")).toString(), openRecentItemAction);

    // A different key is set first, so that finding Command-Option-O afterwards proves it came
    // from the file and was not simply left over in the controller.
    recent->setShortcut(QStringLiteral("p"));
    recent->setShortcutModifier(ModifierCommand | ModifierShift);
    TLKeyboardShortcuts restarted(mainMenu, path);
    restarted.initializeKeyboardShortcuts();
    QCOMPARE(recent->shortcut(), QStringLiteral("o"));
    // The cast gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(recent->shortcutModifier(), quint32(ModifierCommand | ModifierOption));
    recent->setShortcut(launchKey);
    recent->setShortcutModifier(launchModifiers);
}

void TLOpenRecentCommandsTest::openMostRecentItemIsOneRowWhateverTheHistory()
{
    // However long the history, the table has one Open Most Recent Item row, and a key given to
    // it is the recent items' shortcut, written when the table closes.
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    for (int number = 0; number < 5; ++number)
        openAndClosePicture(m_folder.filePath(QStringLiteral("history %1.png").arg(number)));
    QTRY_VERIFY(recent->items().size() >= 5);
    // Fills the menu directly, as nothing opens it in this test.
    recent->menuNeedsUpdate(recent->menu());
    QVERIFY(recent->menu()->numberOfItems() >= 5);

    TLKeyboardShortcutsPanelController *table = TLKeyboardShortcutsPanelController::sharedInstance();
    QCOMPARE(rowsOfAction(table->shortcuts(), openRecentItemAction), 1);
    const QString launchKey = recent->shortcut();
    const quint32 launchModifiers = recent->shortcutModifier();
    const QString file = TLKeyboardShortcuts::shared().filePath();
    // Starts without a saved file, so the single entry read back below can only come from this
    // test's change.
    QFile::remove(file);
    table->showWindow();
    table->applyShortcut(openRecentItemAction, 0, QStringLiteral("r"), ModifierCommand | ModifierShift);
    QCOMPARE(recent->shortcut(), QStringLiteral("r"));
    QCOMPARE(rowsOfAction(table->shortcuts(), openRecentItemAction), 1);
    // Counts the rows the view really shows, besides those in the data; the search is recursive
    // because commands sit below group rows.
    QCOMPARE(table->outlineView()->findItems(QStringLiteral("Open Most Recent Item"), Qt::MatchExactly | Qt::MatchRecursive)
                 .size(),
             1);
    // Closing is what writes the file, so it has to come before the read.
    table->window()->close();
    const QVariantList saved = platform::PropertyList::readFile(file).toMap().value(QStringLiteral("Shortcuts")).toList();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().toMap().value(QStringLiteral("action")).toString(), openRecentItemAction);
    QCOMPARE(saved.first().toMap().value(QStringLiteral("key")).toString(), QStringLiteral("r"));
    // The menu's first item takes the key without being opened.
    QTRY_COMPARE(recent->menu()->itemAtIndex(0)->keyEquivalent(), QStringLiteral("r"));

    recent->setShortcut(launchKey);
    recent->setShortcutModifier(launchModifiers);
    QFile::remove(file);
    // The other tests start without the table.
    delete table;
}

void TLOpenRecentCommandsTest::catalogOpenedFromItsFileIsRemembered_data()
{
    // False sends the file through openFiles, true through the window restoration used at launch.
    QTest::addColumn<bool>("restored");
    QTest::newRow("opened (command line, File > Open, a second launch)") << false;
    QTest::newRow("restored at launch") << true;
}

void TLOpenRecentCommandsTest::catalogOpenedFromItsFileIsRemembered()
{
    // However a catalog was opened, closing it leaves an item that names and finds its file.
    QFETCH(bool, restored);
    // Each row has its own file name, so an item left by the first row cannot satisfy the path
    // check of the second.
    const QString path = m_folder.filePath(restored ? QStringLiteral("Restored.brsr") : QStringLiteral("Opened.brsr"));
    {
        // This document only produces the file and is gone before the controller opens it. The
        // picture it lists is never created, as only the catalog itself matters here.
        TLBrowserDocument saved;
        saved.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/a.jpg")}}}, 0);
        platform::Error error;
        QVERIFY(saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                platform::Document::SaveAsOperation, &error));
    }
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    if (restored) {
        bool done = false;
        // Restoration gets nothing but a bookmark, so the document's path has to come from
        // resolving it. The callback sets done even on an error; whether the document really
        // opened is checked after the branch.
        documents->restoreDocumentWindow(
            {}, {{TLDocumentWindowController::documentBookmarkRestorationKey, TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path))}},
            [&done](platform::Window *, const platform::Error *) { done = true; });
        // Also keeps done in scope until the callback, which holds a reference to it, has run.
        QTRY_VERIFY(done);
    } else {
        documents->openFiles({path});
    }
    QTRY_VERIFY(documents->documentForURL(QUrl::fromLocalFile(path)));
    documents->documentForURL(QUrl::fromLocalFile(path))->close();
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    // The item just closed must be at the front of the history. The empty test comes first because
    // first() needs an item.
    QTRY_VERIFY(!recent->items().isEmpty() && recent->items().first()->path() == path);
    QVERIFY(!recent->items().first()->name().isEmpty());
    // The stored bookmark must lead back to the file too, not only the item's path.
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(recent->items().first()->bookmark()), path);
}
