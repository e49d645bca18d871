/*
 * Follows notes from a text sheet to the items of a browser. The first test opens the sheet by the
 * setSelectionNotes: action and confirms it; the second hands items and a starting text to the
 * controller directly and ends it without confirming. Confirmed text goes to all the items given,
 * while Cancel or the closing of the browser window leaves them as they were. An ended sheet is
 * deleted later, from the event loop, so a QPointer shows when it is gone.
 */
#include "tests/Tessellaray/BrowserTools/TLBrowserItemInfoSheetControllerTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserItemInfoSheetController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Browser/BrowserFixture.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// Opens the sheet the way the Notes command does; answers it while it shows.
TLBrowserItemInfoSheetController *openNotesSheet(TLBrowserController *browser)
{
    browser->performAction(QStringLiteral("setSelectionNotes:"), nullptr);
    platform::Window *sheet = browser->window()->attachedSheet();
    // Null if no sheet is attached or another kind of controller runs it, so callers check the
    // result before using it.
    return sheet ? qobject_cast<TLBrowserItemInfoSheetController *>(sheet->windowController()) : nullptr;
}

} // namespace

void TLBrowserItemInfoSheetControllerTest::initTestCase()
{
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserItemInfoSheetControllerTest::cleanup()
{
    closeAllDocuments();
}

void TLBrowserItemInfoSheetControllerTest::confirmingHandsTheTextToTheBrowser()
{
    TLBrowserController *browser =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = browser->arrangedItems();
    for (const TLBrowserItemPtr &item : items)
        item->setValue(QStringLiteral("notes"), QStringLiteral("dunes"));
    selectRows(browser, {0, 1, 2});

    // The same notes everywhere: the sheet starts with them.
    TLBrowserItemInfoSheetController *sheet = openNotesSheet(browser);
    QVERIFY(sheet);
    QCOMPARE(sheet->textView()->toPlainText(), QStringLiteral("dunes"));
    QCOMPARE(sheet->items(), items);
    // A second sheet on the same window is refused.
    browser->performAction(QStringLiteral("setSelectionNotes:"), nullptr);
    QCOMPARE(browser->window()->attachedSheet(), sheet->window());

    // Emptied and confirmed: every item gets the empty text, in one step.
    sheet->textView()->clear();
    // Taken before ok(), because the plain pointer may dangle once the sheet has ended.
    QPointer<TLBrowserItemInfoSheetController> ended = sheet;
    sheet->ok();
    QTRY_VERIFY(!ended);
    QVERIFY(!browser->window()->attachedSheet());
    for (const TLBrowserItemPtr &item : items) {
        // An empty and a null QString compare equal, so only isValid shows that the empty text was
        // stored and not the value removed.
        QVERIFY(item->value(QStringLiteral("notes")).isValid());
        QCOMPARE(item->notes(), QStringLiteral(""));
    }
    QCOMPARE(browser->document()->undoManager()->undoActionName(), QStringLiteral("Set Notes"));

    // Different notes: the sheet starts empty; typed text goes to every item.
    items.at(0)->setValue(QStringLiteral("notes"), QStringLiteral("sea"));
    // The first item now has "sea" and the others the empty text, so there is no common text to
    // start with.
    sheet = openNotesSheet(browser);
    QVERIFY(sheet);
    // Null means no common notes, which the text view cannot tell from a common empty text.
    QVERIFY(sheet->notes().isNull());
    QVERIFY(sheet->textView()->toPlainText().isEmpty());
    QTest::keyClicks(sheet->textView(), QStringLiteral("shore"));
    sheet->ok();
    // Checked without waiting: the text has to reach the items within ok(), even though the sheet
    // itself is deleted later.
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(item->notes(), QStringLiteral("shore"));
}

void TLBrowserItemInfoSheetControllerTest::cancellingChangesNothing()
{
    TLBrowserController *browser = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QList<TLBrowserItemPtr> items = browser->arrangedItems();
    items.at(0)->setValue(QStringLiteral("notes"), QStringLiteral("kept"));
    auto *sheet = TLBrowserItemInfoSheetController::browserItemInfoSheetController();
    sheet->runForBrowserController(browser, items, QStringLiteral("kept"));
    sheet->textView()->setPlainText(QStringLiteral("changed"));
    // notes() follows the text view while the sheet is open; the items see nothing of it before a
    // confirmation.
    QCOMPARE(sheet->notes(), QStringLiteral("changed"));
    sheet->cancel();
    QCOMPARE(items.at(0)->notes(), QStringLiteral("kept"));
    // This item had no notes, and cancelling must not give it even an empty text.
    QVERIFY(!items.at(1)->value(QStringLiteral("notes")).isValid());

    // A browser window that closes under the sheet ends it as cancelled.
    sheet = TLBrowserItemInfoSheetController::browserItemInfoSheetController();
    QPointer<TLBrowserItemInfoSheetController> open = sheet;
    sheet->runForBrowserController(browser, items, QString());
    sheet->textView()->setPlainText(QStringLiteral("lost"));
    // Only the signal is sent and the window itself stays, so the items can still be checked
    // afterwards.
    Q_EMIT browser->window()->windowWillClose();
    QTRY_VERIFY(!open);
    QCOMPARE(items.at(0)->notes(), QStringLiteral("kept"));
}
