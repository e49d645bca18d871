// How a browser window shows the order of its items and its search results: the arrangement
// wired to the header's sort pop-up and order button, the search field, Find and the placard.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLService.h"

#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

int TLBrowserController::sortCriterion() const
{
    return m_arrangement->sortCriterion();
}

void TLBrowserController::setSortCriterion(int criterion)
{
    m_arrangement->setSortCriterion(criterion);
}

void TLBrowserController::setSavedSortCriterion(int criterion)
{
    m_arrangement->setSavedSortCriterion(criterion);
}

bool TLBrowserController::sorted() const
{
    return m_arrangement->sorted();
}

bool TLBrowserController::showingSearchResults() const
{
    return m_arrangement->showingSearchResults();
}

quint32 TLBrowserController::persistentIndexForArrangedIndex(qint32 arrangedIndex) const
{
    return m_arrangement->persistentIndexForArrangedIndex(arrangedIndex);
}

void TLBrowserController::filterWithSearchPredicate(const platform::Predicate &predicate)
{
    m_arrangement->filterWithSearchPredicate(predicate);
}

void TLBrowserController::updateSearchResults()
{
    m_arrangement->updateSearchResults();
}

void TLBrowserController::toggleSortOrder(QObject *)
{
    if (m_headerController && m_headerController->sortOrderButton())
        m_headerController->sortOrderButton()->setChecked(true);
    m_arrangement->toggleSortOrder();
}

void TLBrowserController::shuffleItems(QObject *)
{
    m_arrangement->shuffle();
    reloadItems(std::nullopt);
}

void TLBrowserController::clearSearchResults(QObject *)
{
    m_arrangement->clearSearchResults();
}

// The commands, and what the window shows of the arrangement's changes.
void TLBrowserController::wireArrangement()
{
    TLBrowserArrangement *arrangement = m_arrangement.get();
    addActionHandler(TLBrowserAction::setSorting,
                     [arrangement](QObject *sender) { arrangement->chooseSortCriterion(tagOfSender(sender)); });
    addActionHandler(TLBrowserAction::toggleSortOrder, [this](QObject *sender) { toggleSortOrder(sender); });
    addActionHandler(TLBrowserAction::shuffleItems, [this](QObject *sender) { shuffleItems(sender); });
    addActionHandler(TLBrowserAction::clearSearchResults, [arrangement](QObject *) { arrangement->clearSearchResults(); });
    addActionHandler(TLBrowserAction::showFindPanel, [](QObject *) {
        TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    });
    addActionHandler(TLBrowserAction::displaySiblings, [arrangement](QObject *) { arrangement->displaySiblings(); });
    // Find… goes to the toolbar's search field.
    addActionHandler(QStringLiteral("performFindPanelAction:"), [this](QObject *) {
        if (!m_searchField)
            return;
        m_searchField->setFocus();
        m_searchField->selectAll();
    });
    connect(arrangement, &TLBrowserArrangement::sortingChanged, this, &TLBrowserController::showSortingInHeader);
    connect(arrangement, &TLBrowserArrangement::searchResultsShownChanged, this,
            &TLBrowserController::showSearchResultsPlacard);
    // The field's own typing comes back with the text it shows already: nothing to set.
    connect(arrangement, &TLBrowserArrangement::searchTextChanged, this, [this](const QString &text) {
        if (!m_searchField || m_searchField->text() == text)
            return;
        const QSignalBlocker quiet(m_searchField);
        m_searchField->setText(text);
    });
}

void TLBrowserController::showSortingInHeader()
{
    if (!m_headerController)
        return;
    if (QToolButton *order = m_headerController->sortOrderButton())
        order->setText(m_arrangement->sortAscending() ? QStringLiteral("\u2191") : QStringLiteral("\u2193"));
    platform::Menu *menu = m_headerController->sortingMenu();
    if (!menu)
        return;
    for (platform::MenuItem *item : menu->items()) {
        if (item == menu->itemAtIndex(0) || item->tag() != m_arrangement->sortCriterion() || item->title().isEmpty())
            continue;
        menu->itemAtIndex(0)->setTitle(item->title());
        if (QToolButton *popUp = m_headerController->sortingPopUp()) {
            popUp->setText(item->title());
            popUp->adjustSize();
        }
        break;
    }
}

void TLBrowserController::showSearchResultsPlacard(bool shown)
{
    if (!m_searchResultsPlacard)
        return;
    if (shown) {
        // The strip lays out its parts: the placard takes the place at its right end.
        if (m_headerController && m_headerController->view()) {
            QWidget *strip = m_headerController->view();
            m_searchResultsPlacard->setParent(strip);
            if (auto *layout = strip->layout())
                layout->addWidget(m_searchResultsPlacard);
            m_searchResultsPlacard->show();
        }
    } else {
        if (QWidget *strip = m_searchResultsPlacard->parentWidget()) {
            if (auto *layout = strip->layout())
                layout->removeWidget(m_searchResultsPlacard);
        }
        m_searchResultsPlacard->hide();
    }
    refreshItemCount();
}
