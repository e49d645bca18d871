/*
 * Drives the shared keywords panel against browser documents and checks that the panel, the stored
 * preference and the keywords of the items agree. The panel is one shared instance and the list
 * lives in the preferences, so both outlast a single test; init and cleanup therefore empty the
 * list, and cleanup also closes the documents and drops the alert responder. A test sets its
 * starting list with setList, acts through the panel and reads the outcome from the panel, the
 * preference or the browser's organiser.
 */
#include "tests/Tessellaray/BrowserTools/TLKeywordsPanelControllerTest.h"

#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/BrowserTools/TLKeywordsPanelController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Browser/BrowserFixture.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Panel = TLKeywordsPanelController;

// Stores first and reloads second, so that the shared list picks up the new keywords and not the
// previous ones.
void setList(const QStringList &keywords)
{
    TLPreferences::setObject(QVariantList(keywords.cbegin(), keywords.cend()), Keywords);
    TLKeywordList::shared()->reload();
}

// Flattens each row to keyword=state, so that one comparison covers the order, the keywords and
// their states. A row with an empty state ends in the equals sign, as in "sand=".
QStringList states(const Panel *panel)
{
    QStringList list;
    for (const QVariantMap &row : panel->rows())
        list.append(row.value(QStringLiteral("keyword")).toString() + QLatin1Char('=') +
                    row.value(QStringLiteral("state")).toString());
    return list;
}

// Replaces the selection with this whole row. ClearAndSelect matters where a test selects twice,
// since no earlier row may stay selected when remove() runs.
void selectPanelRow(Panel *panel, int row)
{
    panel->tableView()->selectionModel()->select(panel->tableView()->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

} // namespace

void TLKeywordsPanelControllerTest::initTestCase()
{
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLKeywordsPanelControllerTest::init()
{
    setList({});
}

void TLKeywordsPanelControllerTest::cleanup()
{
    // An empty function takes the responder out. The one set in removingAKeywordInUseAsksFirst
    // captures that test's locals by reference and must not be called after the test has returned.
    platform::Alert::setTestResponder({});
    closeAllDocuments();
    setList({});
}

void TLKeywordsPanelControllerTest::typingKeywords_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    // The text splits into sky, sea and sky. A repeat within one text leaves the first sky where
    // it is, unlike a keyword that was in the list before, which moves to the end in the next row.
    QTest::newRow("spaces beside commas go, a repeat is found")
        << QStringList() << QStringLiteral("sky,  sea , sky") << QStringList{"sky", "sea"};
    QTest::newRow("an existing keyword moves to the end")
        << QStringList{"a", "b", "c"} << QStringLiteral("a") << QStringList{"b", "c", "a"};
    QTest::newRow("letter case makes another keyword")
        << QStringList{"Sea"} << QStringLiteral("sea") << QStringList{"Sea", "sea"};
    // The leading space touches no comma and stays, while the three spaces between the words
    // shrink to one.
    QTest::newRow("outer spaces stay, runs become one")
        << QStringList() << QStringLiteral(" big   city") << QStringList{" big city"};
    // Three line breaks, one of them CR LF and one leaving a blank line, give three keywords with
    // no empty one and no stray carriage return.
    QTest::newRow("lines of a pasted text are keywords")
        << QStringList() << QStringLiteral("one\ntwo\r\n\nthree") << QStringList{"one", "two", "three"};
    QTest::newRow("empty pieces are none")
        << QStringList{"a"} << QStringLiteral(",,b,") << QStringList{"a", "b"};
    QTest::newRow("a long keyword stays whole")
        << QStringList() << QString(10000, QLatin1Char('x')) << QStringList{QString(10000, QLatin1Char('x'))};
}

void TLKeywordsPanelControllerTest::typingKeywords()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    setList(before);
    Panel *panel = Panel::sharedInstance();
    // A real keystroke shows that typing enables the add button. setPendingKeyword then replaces
    // the x, so it does not end up in the list.
    QTest::keyClicks(panel->keywordField(), QStringLiteral("x"));
    QVERIFY(panel->addButton()->isEnabled());
    panel->setPendingKeyword(typed);
    panel->add();
    // The new list has to reach the panel, the preference and the table model alike, and adding
    // has to clear the field, which disables the button again.
    QCOMPARE(panel->keywords(), after);
    QCOMPARE(TLPreferences::objectForKey(Keywords).toStringList(), after);
    QCOMPARE(panel->tableView()->model()->rowCount(), after.size());
    QVERIFY(panel->pendingKeyword().isEmpty());
    QVERIFY(!panel->addButton()->isEnabled());
}

void TLKeywordsPanelControllerTest::statesFollowTheFrontBrowser()
{
    setList({QStringLiteral("sea"), QStringLiteral("sky"), QStringLiteral("sand")});
    Panel *panel = Panel::sharedInstance();
    TLBrowserController *browser =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    selectRows(browser, {0, 1});
    browser->organiser()->assignKeywords({QStringLiteral("sea")});
    selectRows(browser, {0, 1, 2});
    browser->organiser()->assignKeywords({QStringLiteral("sky")});
    // With all three items selected, sea is on two of them and shows the dash for a mixed state,
    // sky is on all three and shows the mark, and sand is on none and stays empty.
    QCOMPARE(states(panel), (QStringList{QStringLiteral("sea=\u2013"), QStringLiteral("sky=\u221A"),
                                         QStringLiteral("sand=")}));
    // The items still carry their keywords here; the states go empty because nothing is selected.
    selectRows(browser, {});
    QCOMPARE(states(panel),
             (QStringList{QStringLiteral("sea="), QStringLiteral("sky="), QStringLiteral("sand=")}));
}

void TLKeywordsPanelControllerTest::doubleClickAssignsToTheSelection()
{
    setList({QStringLiteral("sea")});
    Panel *panel = Panel::sharedInstance();
    TLBrowserController *browser = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    selectRows(browser, {1});
    // Row 0 is the keyword's row in the panel, while the selected browser row is 1, so b.jpg gets
    // the keyword and a.jpg does not.
    panel->handleDoubleClick(0);
    QCOMPARE(browser->arrangedItems().at(1)->arrangedKeywords(), QStringList{QStringLiteral("sea")});
    QVERIFY(browser->arrangedItems().at(0)->arrangedKeywords().isEmpty());
    // Again: every selected item has it, so it goes.
    panel->handleDoubleClick(0);
    QVERIFY(browser->organiser()->usedKeywords().isEmpty());
}

void TLKeywordsPanelControllerTest::removingAKeywordInUseAsksFirst()
{
    setList({QStringLiteral("free"), QStringLiteral("used")});
    Panel *panel = Panel::sharedInstance();
    TLBrowserController *browser = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    selectRows(browser, {0, 1});
    browser->organiser()->assignKeywords({QStringLiteral("used")});
    // Only the second item stays selected: the removal reaches every item.
    selectRows(browser, {1});
    QStringList asked;
    // One past the first button's value is the second button, which refuses. The responder
    // captures answer by reference, so assigning to it later changes the reply without a new
    // responder.
    int answer = platform::Alert::FirstButtonReturn + 1;
    platform::Alert::setTestResponder([&asked, &answer](platform::Alert &alert) {
        asked.append(alert.messageText);
        return answer;
    });

    // No item carries "free", so it goes without a question. "used" then moves up from row 1 to
    // row 0, which is why row 0 is selected again below.
    selectPanelRow(panel, 0);
    panel->remove();
    QVERIFY(asked.isEmpty());
    QCOMPARE(panel->keywords(), QStringList{QStringLiteral("used")});

    QVERIFY(panel->keywordInUse(QStringLiteral("used")));
    selectPanelRow(panel, 0);
    panel->remove();
    QCOMPARE(asked,
             QStringList{QStringLiteral("The keyword \"used\" is currently in use. Remove it anyway?")});
    QCOMPARE(panel->keywords(), QStringList{QStringLiteral("used")});
    QCOMPARE(browser->organiser()->usedKeywords(), QSet<QString>{QStringLiteral("used")});

    answer = platform::Alert::FirstButtonReturn;
    // The refused removal left the row selected, so this call acts on "used" again.
    panel->remove();
    // QTRY_VERIFY runs the event loop while it waits, so the removal may finish after remove()
    // returns. The check of the items has to come after it.
    QTRY_VERIFY(panel->keywords().isEmpty());
    QVERIFY(browser->organiser()->usedKeywords().isEmpty());
}

void TLKeywordsPanelControllerTest::draggingRowsReorders()
{
    setList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Panel *panel = Panel::sharedInstance();
    QTableView *table = panel->tableView();
    // The model's mimeData() hands over a new object that the caller owns, hence the unique_ptr.
    // The dragged cell is row 0, column 1.
    std::unique_ptr<QMimeData> dragged(table->model()->mimeData({table->model()->index(0, 1)}));
    QVERIFY(dragged && dragged->hasFormat(TLIndexesDrag::type));
    QVERIFY(panel->validateDrop(dragged.get(), table->viewport()));
    // From elsewhere: refused.
    QVERIFY(!panel->validateDrop(dragged.get(), nullptr));
    // Position 3 is the gap after the last row, counted with the dragged row still in place: a
    // leaves position 0, and a, b, c becomes b, c, a.
    QVERIFY(panel->acceptDrop(dragged.get(), 3));
    QCOMPARE(panel->keywords(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));

    // The format name is right but the content cannot be decoded; the drop has to be refused with
    // the order left as it was.
    QMimeData damaged;
    damaged.setData(TLIndexesDrag::type, QByteArray("bplist00 broken"));
    QVERIFY(!panel->acceptDrop(&damaged, 0));
    QCOMPARE(panel->keywords(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
}

