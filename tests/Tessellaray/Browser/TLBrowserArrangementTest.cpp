/*
 * Checks how TLBrowserArrangement sorts, filters and shuffles the items of a browser, and what its
 * listeners see while it does. Arranged ties an in-memory document to an arrangement; a test
 * changes the arrangement and compares names(), one string that shows both which items are visible
 * and in what order. Several tests call names() from inside a signal handler, because the new
 * state must be in place before the signal is sent. Sort choices can reach the shared preferences,
 * so cleanup() resets them between tests.
 */
#include "tests/Tessellaray/Browser/TLBrowserArrangementTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QTest>

#include <memory>

namespace {

// An arrangement of the items of a browser kept in memory, with the browser's undo manager.
struct Arranged
{
    // The paths become items in the order given, so the position in the list is also the own index
    // of the item. The controller gets its content only after the document has made the items.
    explicit Arranged(const QStringList &paths)
    {
        QList<QVariantMap> records;
        for (const QString &path : paths)
            records.append({{QStringLiteral("path"), path}});
        document.insertFileItems(records, 0);
        QList<platform::KeyValueObject> content;
        for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
            content.append(item);
        arrangement.itemController()->setContent(content);
    }

    QString names() const
    {
        QStringList list;
        for (const TLBrowserItemPtr &item : arrangement.arrangedItems())
            list.append(item->name());
        return list.join(u' ');
    }

    void select(quint64 index) const
    {
        // A fresh set replaces the old selection, so exactly one item is selected afterwards.
        platform::IndexSet selection;
        selection.addIndex(index);
        arrangement.itemController()->setSelectionIndexes(selection);
    }

    // The document is declared first so that it outlives the arrangement, which reaches the undo
    // manager through it. The function captures this, so an Arranged must stay where it was made.
    TLBrowserDocument document;
    TLBrowserArrangement arrangement{[this] { return document.undoManager(); }};
};

// The own order is c a b, by name it is a b c, and reversed c b a, so the three cannot be
// confused. Two items lie in folders that differ only in case and parent, the third in another
// folder.
const QStringList tripPaths{QStringLiteral("/x/Trips/c.jpg"), QStringLiteral("/y/trips/a.jpg"),
                            QStringLiteral("/z/Home/b.jpg")};

} // namespace

void TLBrowserArrangementTest::initTestCase()
{
    TLError::registerTexts();
    // The factory defaults must be registered before the first arrangement is made, since the
    // tests read and restore preferences that rest on them.
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserArrangementTest::cleanup()
{
    // Qt Test calls this after each test function. Without it, the criterion and direction chosen
    // in one test would still be stored when the next one starts.
    TLPreferences::restoreDefaultValueForKey(QStringLiteral("DefaultBrowserSortCriterion"));
    TLPreferences::restoreDefaultValueForKey(QStringLiteral("DefaultBrowserSortAscending"));
}

void TLBrowserArrangementTest::listenersReadTheNewOrder()
{
    Arranged arranged(tripPaths);
    QCOMPARE(arranged.names(), QStringLiteral("c.jpg a.jpg b.jpg"));
    QStringList heard;
    // The names are read inside the handler, so a signal sent before the items were rearranged
    // would record the old order.
    connect(&arranged.arrangement, &TLBrowserArrangement::sortingChanged, this, [&] { heard.append(arranged.names()); });

    // Criterion 1 sorts by name, first ascending; toggling reverses it, and the own order restores
    // c a b. The stored default stays at 1 and descending, because choosing and toggling write the
    // preferences while setSortCriterion() does not.
    arranged.arrangement.chooseSortCriterion(1);
    arranged.arrangement.toggleSortOrder();
    arranged.arrangement.setSortCriterion(TLBrowserSorting::ownOrder);
    QCOMPARE(heard, (QStringList{QStringLiteral("a.jpg b.jpg c.jpg"), QStringLiteral("c.jpg b.jpg a.jpg"),
                                 QStringLiteral("c.jpg a.jpg b.jpg")}));
    QVERIFY(!arranged.arrangement.sorted());
    // The person's choices are what new windows start from.
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserSortCriterion")), 1);
    QCOMPARE(TLPreferences::boolForKey(QStringLiteral("DefaultBrowserSortAscending")), false);
}

void TLBrowserArrangementTest::searchFieldAndSearchResultsShareOneFilter()
{
    Arranged arranged(tripPaths);
    TLBrowserArrangement &arrangement = arranged.arrangement;
    QStringList texts;
    QStringList shown;
    connect(&arrangement, &TLBrowserArrangement::searchTextChanged, this, [&](const QString &text) { texts.append(text); });
    connect(&arrangement, &TLBrowserArrangement::searchResultsShownChanged, this,
            [&](bool showing) {
                // The announced value is compared with the getter during the signal; a difference
                // would put "(stale)" into the recorded text and fail the comparison below.
                const bool stale = showing != arrangement.showingSearchResults();
                shown.append(QStringLiteral("%1%2: %3")
                                 .arg(showing ? QStringLiteral("shown") : QStringLiteral("hidden"),
                                      stale ? QStringLiteral(" (stale)") : QString(), arranged.names()));
            });

    // The match ignores case and needs the characters together: "A.J" is found in a.jpg and in
    // neither of the other two. Typed text fills the keyword predicate and leaves the other one
    // empty.
    arrangement.setSearchText(QStringLiteral("A.J"));
    QCOMPARE(arranged.names(), QStringLiteral("a.jpg"));
    QVERIFY(arrangement.keywordFilterPredicate());
    QVERIFY(!arrangement.filterPredicate());

    // Results take the search field's text away; the listener sees them arranged.
    arrangement.filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("trips")));
    QCOMPARE(arrangement.searchText(), QString());
    QVERIFY(arrangement.filterPredicate());
    QVERIFY(!arrangement.keywordFilterPredicate());
    // Typing ends them.
    arrangement.setSearchText(QStringLiteral("b"));
    QVERIFY(!arrangement.showingSearchResults());
    QCOMPARE(arranged.names(), QStringLiteral("b.jpg"));
    // So does a filter removed by any other way, once more with every item back for the listener.
    arrangement.filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("home")));
    // The filter is taken away at the controller, behind the arrangement's back, and the
    // arrangement must still notice and announce it. No text signal follows, since the search
    // field was empty already.
    arrangement.itemController()->setFilterPredicate(std::nullopt);
    QVERIFY(!arrangement.showingSearchResults());
    QCOMPARE(texts, (QStringList{QStringLiteral("A.J"), QString(), QStringLiteral("b"), QString()}));
    // Each listener found the flag already as announced, and the results (or every item).
    QCOMPARE(shown, (QStringList{QStringLiteral("shown: c.jpg a.jpg"), QStringLiteral("hidden: c.jpg a.jpg b.jpg"),
                                 QStringLiteral("shown: b.jpg"), QStringLiteral("hidden: c.jpg a.jpg b.jpg")}));
    // An empty text removes the keyword filter altogether, so no predicate is left behind that
    // matches everything.
    arrangement.setSearchText(QStringLiteral("c"));
    arrangement.setSearchText(QString());
    QCOMPARE(arranged.names(), QStringLiteral("c.jpg a.jpg b.jpg"));
    QVERIFY(!arrangement.keywordFilterPredicate());
}

void TLBrowserArrangementTest::clearingResultsBringsBackTheSavedCriterion()
{
    Arranged arranged(tripPaths);
    TLBrowserArrangement &arrangement = arranged.arrangement;
    // Criterion 1 is what the person had before the results; it is the value that must return at
    // the end.
    arrangement.setSortCriterion(1);
    arrangement.filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("trips")));
    // The duplicates search orders its results by size and keeps the criterion it replaced.
    arrangement.setSortCriterion(7);
    arrangement.setSavedSortCriterion(1);
    // Showing results twice enters them once: clearing still brings the criterion back.
    arrangement.filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("home")));
    QCOMPARE(arrangement.savedSortCriterion(), 1);
    int sortedWhenCleared = 0;
    // The handler is connected only now, so it hears the clearing alone. It must find criterion 1
    // already restored, not the 7 used for the results.
    connect(&arrangement, &TLBrowserArrangement::searchResultsShownChanged, this,
            [&] { sortedWhenCleared = arrangement.sortCriterion(); });
    arrangement.clearSearchResults();
    QCOMPARE(sortedWhenCleared, 1);
    // Once used, the saved criterion is back to 0, so a later clearing cannot bring it back a
    // second time.
    QCOMPARE(arrangement.savedSortCriterion(), 0);
    QCOMPARE(arranged.names(), QStringLiteral("a.jpg b.jpg c.jpg"));
    // A criterion chosen outside search results forgets the saved one.
    arrangement.setSavedSortCriterion(7);
    arrangement.setSortCriterion(2);
    QCOMPARE(arrangement.savedSortCriterion(), 0);
}

void TLBrowserArrangementTest::shuffleIsOneUndoStep()
{
    Arranged arranged(tripPaths);
    TLBrowserArrangement &arrangement = arranged.arrangement;
    // Starting from a sorted view shows that shuffling also switches to the own order, as the
    // result would otherwise be hidden by the sorting.
    arrangement.setSortCriterion(1);
    arrangement.shuffle();
    QCOMPARE(arrangement.sortCriterion(), TLBrowserSorting::ownOrder);
    // After the shuffle the indexes must still run 0, 1, 2 without gap or duplicate. Whether the
    // order changed is not checked, because a shuffle may return the order it began with.
    QList<qint32> indexes;
    for (const TLBrowserItemPtr &item : arrangement.itemsOrderedByIndex())
        indexes.append(item->index());
    QCOMPARE(indexes, (QList<qint32>{0, 1, 2}));
    // The grid shows the new own order at once.
    QCOMPARE(arrangement.arrangedItems(), arrangement.itemsOrderedByIndex());
    platform::UndoManager *undo = arranged.document.undoManager();
    QCOMPARE(undo->undoActionName(), QStringLiteral("Shuffle Items"));
    // One undo must take back the change of criterion along with the new order; two separate steps
    // would leave the own order in place here.
    undo->undo();
    QCOMPARE(arrangement.sortCriterion(), 1);

    // Without an undo manager the criterion changes all the same.
    TLBrowserArrangement bare(TLBrowserArrangement::UndoManagerSource{});
    bare.setStickySortCriterion(3);
    QCOMPARE(bare.sortCriterion(), 3);
}

void TLBrowserArrangementTest::persistentIndexForInsertion_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<int>("arrangedIndex");
    QTest::addColumn<uint>("persistentIndex");
    // The own indexes are 0 to 3. With d.jpg hidden, the end of the view is behind c.jpg, so the
    // result is 2 + 1 = 3 and not 4. In a sorted view the position says nothing about the own
    // order, so the item goes behind all four, hidden one included.
    const QStringList four{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg"),
                           QStringLiteral("/d.jpg")};
    // The last one, d.jpg, is filtered out.
    QTest::newRow("before the item shown there") << four << -1 << 1 << 1u;
    QTest::newRow("after the last one shown") << four << -1 << -1 << 3u;
    QTest::newRow("past the end") << four << -1 << 9 << 3u;
    QTest::newRow("sorted: at the end") << four << 1 << 0 << 4u;
    // With no items there is no last one to count from, and the first index, 0, is the answer.
    QTest::newRow("empty") << QStringList() << -1 << -1 << 0u;
}

void TLBrowserArrangementTest::persistentIndexForInsertion()
{
    QFETCH(QStringList, paths);
    QFETCH(int, criterion);
    QFETCH(int, arrangedIndex);
    QFETCH(uint, persistentIndex);
    Arranged arranged(paths);
    arranged.arrangement.setSortCriterion(criterion);
    // The filter hides d.jpg but leaves it in the content, so the arranged and own positions
    // differ at the end.
    arranged.arrangement.itemController()->setFilterPredicate(platform::Predicate::comparison(
        QStringLiteral("name"), platform::Predicate::Operator::NotEqual, QStringLiteral("d.jpg")));
    QCOMPARE(arranged.arrangement.persistentIndexForArrangedIndex(arrangedIndex), persistentIndex);
}

void TLBrowserArrangementTest::displaySiblingsOfTheOneSelectedItem()
{
    Arranged arranged(tripPaths);
    // b.jpg is alone in its folder, so its siblings are just itself, and results are shown all the
    // same.
    arranged.select(2);
    arranged.arrangement.displaySiblings();
    QVERIFY(arranged.arrangement.showingSearchResults());
    QCOMPARE(arranged.names(), QStringLiteral("b.jpg"));
    // The results must go first: while they are shown only b.jpg is arranged, and index 0 below
    // would not be c.jpg.
    arranged.arrangement.clearSearchResults();

    // The folder's name, regardless of case, wherever it is.
    arranged.select(0);
    arranged.arrangement.displaySiblings();
    QCOMPARE(arranged.names(), QStringLiteral("c.jpg a.jpg"));
    arranged.arrangement.clearSearchResults();

    // Siblings are looked up for a single item. With more than one selected the call leaves the
    // view as it was.
    platform::IndexSet two;
    two.addIndexesInRange(0, 2);
    arranged.arrangement.itemController()->setSelectionIndexes(two);
    arranged.arrangement.displaySiblings();
    QVERIFY(!arranged.arrangement.showingSearchResults());
}
