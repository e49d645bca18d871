// How a browser window orders its items and shows search results.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QToolButton>

#include <algorithm>
#include <numeric>

void TLBrowserController::setSortCriterion(int criterion)
{
    m_sortCriterion = criterion;
    m_savedSortCriterion = 0;
    updateSorting();
    updateSortingPopUp();
}

void TLBrowserController::setSortAscending(bool ascending)
{
    m_sortAscending = ascending;
    updateSorting();
}

void TLBrowserController::setSorting(QObject *sender)
{
    setSortCriterion(tagOfSender(sender));
    TLPreferences::setInt(m_sortCriterion, QStringLiteral("DefaultBrowserSortCriterion"));
}

void TLBrowserController::toggleSortOrder(QObject *)
{
    if (m_headerController && m_headerController->sortOrderButton())
        m_headerController->sortOrderButton()->setChecked(true);
    setSortAscending(!m_sortAscending);
    TLPreferences::setBool(m_sortAscending, QStringLiteral("DefaultBrowserSortAscending"));
}

void TLBrowserController::setStickySortCriterion(int criterion)
{
    if (platform::Document *shown = document()) {
        if (platform::UndoManager *manager = shown->undoManager()) {
            const int previous = m_sortCriterion;
            manager->registerUndo(this, [this, previous] { setStickySortCriterion(previous); });
        }
    }
    setSortCriterion(criterion);
}

void TLBrowserController::shuffleItems(QObject *)
{
    const QList<TLBrowserItemPtr> all = items();
    std::vector<qint32> order(size_t(all.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    for (qsizetype k = 0; k < all.size(); ++k)
        all.at(k)->setIndex(order.at(size_t(k)));
    setStickySortCriterion(TLBrowserSorting::ownOrder);
    if (platform::Document *shown = document()) {
        if (platform::UndoManager *manager = shown->undoManager())
            manager->setActionName(tr("Shuffle Items"));
    }
    m_itemController->rearrangeObjects();
    reloadItems(std::nullopt);
}

void TLBrowserController::updateSorting()
{
    m_itemController->setSortDescriptors(TLBrowserSorting::sortDescriptorsForCriterion(m_sortCriterion, m_sortAscending));
    if (m_headerController && m_headerController->sortOrderButton())
        m_headerController->sortOrderButton()->setText(m_sortAscending ? QStringLiteral("\u2191")
                                                                       : QStringLiteral("\u2193"));
}

void TLBrowserController::updateSortingPopUp()
{
    if (!m_headerController || !m_headerController->sortingMenu())
        return;
    platform::Menu *menu = m_headerController->sortingMenu();
    for (platform::MenuItem *item : menu->items()) {
        if (item == menu->itemAtIndex(0) || item->tag() != m_sortCriterion || item->title().isEmpty())
            continue;
        menu->itemAtIndex(0)->setTitle(item->title());
        if (QToolButton *popUp = m_headerController->sortingPopUp()) {
            popUp->setText(item->title());
            popUp->adjustSize();
        }
        break;
    }
}

quint32 TLBrowserController::persistentIndexForArrangedIndex(qint32 arrangedIndex) const
{
    const QList<TLBrowserItemPtr> ordered = itemsOrderedByIndex();
    if (sorted())
        return quint32(ordered.size());
    const QList<TLBrowserItemPtr> arranged = arrangedItems();
    if (arrangedIndex != -1 && arrangedIndex >= 0 && arrangedIndex < arranged.size())
        return quint32(ordered.indexOf(arranged.at(arrangedIndex)));
    if (arranged.isEmpty())
        return 0;
    return quint32(ordered.indexOf(arranged.last()) + 1);
}

void TLBrowserController::filterWithSearchPredicate(const platform::Predicate &predicate)
{
    showSearchResultsPlacard();
    m_itemController->setFilterPredicate(predicate);
}

void TLBrowserController::showSearchResultsPlacard()
{
    if (m_showingSearchResults)
        return;
    setSearchFieldText(QString());
    // The strip lays out its parts: the placard takes the place at its right end.
    if (m_headerController && m_headerController->view() && m_searchResultsPlacard) {
        QWidget *strip = m_headerController->view();
        m_searchResultsPlacard->setParent(strip);
        if (auto *layout = strip->layout())
            layout->addWidget(m_searchResultsPlacard);
        m_searchResultsPlacard->show();
    }
    m_showingSearchResults = true;
}

void TLBrowserController::clearSearchResults(QObject *)
{
    if (!m_showingSearchResults)
        return;
    if (m_savedSortCriterion != 0)
        setSortCriterion(m_savedSortCriterion);
    m_savedSortCriterion = 0;
    if (m_searchResultsPlacard) {
        if (QWidget *strip = m_searchResultsPlacard->parentWidget()) {
            if (auto *layout = strip->layout())
                layout->removeWidget(m_searchResultsPlacard);
        }
        m_searchResultsPlacard->hide();
    }
    m_showingSearchResults = false;
    m_itemController->setFilterPredicate(std::nullopt);
}

void TLBrowserController::updateSearchResults()
{
    if (m_itemController->filterPredicate())
        m_itemController->rearrangeObjects();
}

void TLBrowserController::showFindPanel(QObject *)
{
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
}

void TLBrowserController::displaySiblings(QObject *)
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (selected.size() != 1)
        return;
    const QString folder = selected.first()->parentFolder();
    if (folder.isNull())
        return;
    filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(folder));
}

void TLBrowserController::setSearchFieldText(const QString &text)
{
    if (!m_searchField || m_searchField->text() == text)
        return;
    const QSignalBlocker quiet(m_searchField);
    m_searchField->setText(text);
}

void TLBrowserController::searchFieldChanged(const QString &text)
{
    if (text.isEmpty())
        m_itemController->setFilterPredicate(std::nullopt);
    else
        setFilterPredicate(TLBrowserSorting::searchPredicate(text));
}
