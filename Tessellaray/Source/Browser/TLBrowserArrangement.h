#pragma once

#include "Platform/Predicates/Predicate.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TLBrowserItem;

namespace platform {
class ArrayController;
class UndoManager;
}

// What a browser window's grid holds and in which order: the items, the sort criterion and
// direction, the filter of the search field, the search results of Find and Display Items in
// Folder, and the arranged items that come of them (sort criteria: see TLBrowserSorting).
//
// One filter at a time: the search field's (its text is kept here, so the field and the window
// state say the same) or search results, which take the search field's text away. A criterion
// saved while search results show (savedSortCriterion) comes back when they are cleared, and
// removing the filter by any way clears them.
//
// Every change has arranged the items anew before its signal: a listener reads the arrangement
// it announces. Undo steps go to the undo manager the function answers (none: no undo). Main
// thread only.
class TLBrowserArrangement : public QObject
{
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;
    using UndoManagerSource = std::function<platform::UndoManager *()>;

    explicit TLBrowserArrangement(UndoManagerSource undoManager, QObject *parent = nullptr);
    ~TLBrowserArrangement() override;

    // The content, filter, sort descriptors, arranged objects and selection the grid shows.
    platform::ArrayController *itemController() const { return m_itemController; }
    QList<ItemPtr> items() const;
    QList<ItemPtr> arrangedItems() const;
    // In the browser's own order.
    QList<ItemPtr> itemsOrderedByIndex() const;
    QList<ItemPtr> selectedItems() const;

    int sortCriterion() const { return m_sortCriterion; }
    // Forgets any saved criterion.
    void setSortCriterion(int criterion);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    int savedSortCriterion() const { return m_savedSortCriterion; }
    void setSavedSortCriterion(int criterion) { m_savedSortCriterion = criterion; }
    // Any order but the browser's own.
    bool sorted() const;
    // The person's choices, which new windows start from.
    void chooseSortCriterion(int criterion);
    void toggleSortOrder();
    // An undoable change of criterion.
    void setStickySortCriterion(int criterion);
    // A new own order at random, shown at once, as one undo step.
    void shuffle();
    // Where in the browser's own order an item put at the arranged position goes: before the
    // item shown there, after the last one shown for -1 or a position past the end; at the end
    // in a sorted grid.
    quint32 persistentIndexForArrangedIndex(qint32 arrangedIndex) const;

    // The search field's text; empty while search results show.
    QString searchText() const { return m_searchText; }
    // The text typed into the search field: its items, all of them when empty.
    void setSearchText(const QString &text);
    bool showingSearchResults() const { return m_showingSearchResults; }
    // The search results' predicate; none while the filter, if any, is the search field's.
    std::optional<platform::Predicate> filterPredicate() const;
    // The search field's predicate; none while search results show.
    std::optional<platform::Predicate> keywordFilterPredicate() const;
    // Leaves the search results, then filters (none: no filter).
    void setFilterPredicate(const std::optional<platform::Predicate> &predicate);
    // Shows search results of the predicate.
    void filterWithSearchPredicate(const platform::Predicate &predicate);
    // Back to every item, and to the criterion saved for the results.
    void clearSearchResults();
    // Applies the filter again after values it tests changed.
    void updateSearchResults();
    // Search results of the items in the folder of the one selected item.
    void displaySiblings();

Q_SIGNALS:
    // The criterion or the direction changed.
    void sortingChanged();
    // Search results began or ended.
    void searchResultsShownChanged(bool shown);
    // The search field's text changed here, not from the field.
    void searchTextChanged(const QString &text);

private:
    void setSearchTextQuietly(const QString &text);

    UndoManagerSource m_undoManager;
    platform::ArrayController *m_itemController = nullptr;
    int m_sortCriterion = -1;
    bool m_sortAscending = true;
    int m_savedSortCriterion = 0;
    bool m_showingSearchResults = false;
    QString m_searchText;
};
