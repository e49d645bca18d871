/*
 * Keeps a browser's sort order, search text and search results in step with one
 * platform::ArrayController, which holds the items and does the filtering and sorting. Sort
 * changes go in as sort descriptors, and both kinds of filter go in as the controller's single
 * predicate, with m_showingSearchResults telling which kind it is. The controller reports
 * predicate changes back, and a predicate that is gone ends the search results. State is therefore
 * changed before the controller is told, so that this callback finds it up to date.
 */
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

namespace {

// Keeps the order and drops null objects and those that are not TLBrowserItem, so the result can
// be shorter than the list it came from.
QList<TLBrowserArrangement::ItemPtr> browserItems(const QList<platform::KeyValueObject> &objects)
{
    QList<TLBrowserArrangement::ItemPtr> found;
    found.reserve(objects.size());
    for (const platform::KeyValueObject &object : objects) {
        if (auto item = std::dynamic_pointer_cast<TLBrowserItem>(object))
            found.append(item);
    }
    return found;
}

} // namespace

// The undo manager is handed over as a function and asked for at each use, so it may change or be
// absent during the arrangement's life.
TLBrowserArrangement::TLBrowserArrangement(UndoManagerSource undoManager, QObject *parent)
    : QObject(parent), m_undoManager(std::move(undoManager)), m_itemController(new platform::ArrayController(this))
{
    // However the filter goes (the search field emptied, the controller told directly), the
    // results it showed go with it.
    connect(m_itemController, &platform::ArrayController::filterPredicateChanged, this, [this] {
        if (!m_itemController->filterPredicate())
            clearSearchResults();
    });
}

TLBrowserArrangement::~TLBrowserArrangement() = default;

QList<TLBrowserArrangement::ItemPtr> TLBrowserArrangement::items() const
{
    return browserItems(m_itemController->content());
}

QList<TLBrowserArrangement::ItemPtr> TLBrowserArrangement::arrangedItems() const
{
    return browserItems(m_itemController->arrangedObjects());
}

QList<TLBrowserArrangement::ItemPtr> TLBrowserArrangement::itemsOrderedByIndex() const
{
    QList<ItemPtr> ordered = items();
    // Stable, so items that share an index keep the order they have in the content.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ItemPtr &a, const ItemPtr &b) { return a->index() < b->index(); });
    return ordered;
}

QList<TLBrowserArrangement::ItemPtr> TLBrowserArrangement::selectedItems() const
{
    return browserItems(m_itemController->selectedObjects());
}

// MARK: Sorting

void TLBrowserArrangement::setSortCriterion(int criterion)
{
    // The saved criterion is dropped here, so a sort chosen while search results show stays when
    // they are cleared.
    m_sortCriterion = criterion;
    m_savedSortCriterion = 0;
    m_itemController->setSortDescriptors(TLBrowserSorting::sortDescriptorsForCriterion(m_sortCriterion, m_sortAscending));
    Q_EMIT sortingChanged();
}

void TLBrowserArrangement::setSortAscending(bool ascending)
{
    m_sortAscending = ascending;
    m_itemController->setSortDescriptors(TLBrowserSorting::sortDescriptorsForCriterion(m_sortCriterion, m_sortAscending));
    Q_EMIT sortingChanged();
}

bool TLBrowserArrangement::sorted() const
{
    return m_sortCriterion != TLBrowserSorting::ownOrder;
}

void TLBrowserArrangement::chooseSortCriterion(int criterion)
{
    setSortCriterion(criterion);
    // Only this method and toggleSortOrder() write the preferences; plain setters, undo steps and
    // the return to a saved criterion leave them alone.
    TLPreferences::setInt(m_sortCriterion, QStringLiteral("DefaultBrowserSortCriterion"));
}

void TLBrowserArrangement::toggleSortOrder()
{
    setSortAscending(!m_sortAscending);
    TLPreferences::setBool(m_sortAscending, QStringLiteral("DefaultBrowserSortAscending"));
}

void TLBrowserArrangement::setStickySortCriterion(int criterion)
{
    // The step calls this same method, so undoing registers its own reverse. Going from 3 to 5
    // registers a return to 3, and running that registers a return to 5. The previous value must
    // be read before setSortCriterion() overwrites it; the direction is not part of the step.
    if (platform::UndoManager *manager = m_undoManager ? m_undoManager() : nullptr) {
        const int previous = m_sortCriterion;
        manager->registerUndo(this, [this, previous] { setStickySortCriterion(previous); });
    }
    setSortCriterion(criterion);
}

void TLBrowserArrangement::shuffle()
{
    const QList<ItemPtr> all = items();
    // A permutation of 0 to size - 1, so after the shuffle each item has an index of its own.
    std::vector<qint32> order(size_t(all.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    for (qsizetype k = 0; k < all.size(); ++k)
        all.at(k)->setIndex(order.at(size_t(k)));
    setStickySortCriterion(TLBrowserSorting::ownOrder);
    if (platform::UndoManager *manager = m_undoManager ? m_undoManager() : nullptr)
        manager->setActionName(tr("Shuffle Items"));
    // The indexes are new even when the criterion was the own order already, so the arranging is
    // asked for outright.
    m_itemController->rearrangeObjects();
}

quint32 TLBrowserArrangement::persistentIndexForArrangedIndex(qint32 arrangedIndex) const
{
    const QList<ItemPtr> ordered = itemsOrderedByIndex();
    if (sorted())
        return quint32(ordered.size());
    // Not sorted, but a filter may hide items, so a shown position is translated through the item
    // there. If the shown items stand at 2, 5 and 7 of the own order, arranged index 1 gives 5,
    // while -1 or 3 gives 8, just after the last one shown. With nothing shown the answer is 0.
    const QList<ItemPtr> arranged = arrangedItems();
    if (arrangedIndex >= 0 && arrangedIndex < arranged.size())
        return quint32(ordered.indexOf(arranged.at(arrangedIndex)));
    if (arranged.isEmpty())
        return 0;
    return quint32(ordered.indexOf(arranged.last()) + 1);
}

// MARK: Searching and filtering

void TLBrowserArrangement::setSearchTextQuietly(const QString &text)
{
    // An unchanged text sends no signal, so a listener that sets the same text again does not
    // start a loop.
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged(text);
}

void TLBrowserArrangement::setSearchText(const QString &text)
{
    if (text.isEmpty()) {
        setSearchTextQuietly(text);
        // Removing the predicate also ends any search results, through the connection made in the
        // constructor.
        m_itemController->setFilterPredicate(std::nullopt);
        return;
    }
    setFilterPredicate(TLBrowserSorting::searchPredicate(text));
    setSearchTextQuietly(text);
}

std::optional<platform::Predicate> TLBrowserArrangement::filterPredicate() const
{
    return m_showingSearchResults ? m_itemController->filterPredicate() : std::nullopt;
}

std::optional<platform::Predicate> TLBrowserArrangement::keywordFilterPredicate() const
{
    return m_showingSearchResults ? std::nullopt : m_itemController->filterPredicate();
}

void TLBrowserArrangement::setFilterPredicate(const std::optional<platform::Predicate> &predicate)
{
    clearSearchResults();
    m_itemController->setFilterPredicate(predicate);
}

void TLBrowserArrangement::filterWithSearchPredicate(const platform::Predicate &predicate)
{
    const bool entering = !m_showingSearchResults;
    if (entering) {
        setSearchTextQuietly(QString());
        // Set before the predicate, so that a listener to the controller's change already gets it
        // from filterPredicate() and not from keywordFilterPredicate(). Further searches while
        // results show only replace the predicate and send no second signal.
        m_showingSearchResults = true;
    }
    m_itemController->setFilterPredicate(predicate);
    if (entering)
        Q_EMIT searchResultsShownChanged(true);
}

void TLBrowserArrangement::clearSearchResults()
{
    if (!m_showingSearchResults)
        return;
    // The criterion is passed by value, so it survives setSortCriterion() zeroing the member; 0
    // means that none was saved.
    if (m_savedSortCriterion != 0)
        setSortCriterion(m_savedSortCriterion);
    m_savedSortCriterion = 0;
    // Must come before the predicate is removed: that change calls this method again, and the
    // cleared flag makes the second call return at once.
    m_showingSearchResults = false;
    m_itemController->setFilterPredicate(std::nullopt);
    Q_EMIT searchResultsShownChanged(false);
}

void TLBrowserArrangement::updateSearchResults()
{
    // Serves the search field's filter as well as search results; an unfiltered grid is not
    // rearranged.
    if (m_itemController->filterPredicate())
        m_itemController->rearrangeObjects();
}

void TLBrowserArrangement::displaySiblings()
{
    const QList<ItemPtr> selected = selectedItems();
    if (selected.size() != 1)
        return;
    const QString folder = selected.first()->parentFolder();
    if (!folder.isNull())
        filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(folder));
}
