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
    connect(arrangement, &TLBrowserArrangement::sortingChanged, this, [this, arrangement] {
        if (m_headerController)
            m_headerController->showSorting(arrangement->sortCriterion(), arrangement->sortAscending());
    });
    connect(arrangement, &TLBrowserArrangement::searchResultsShownChanged, this, [this](bool shown) {
        if (m_headerController)
            m_headerController->showSearchResultsPlacard(shown);
        refreshItemCount();
    });
    // The field's own typing comes back with the text it shows already: nothing to set.
    connect(arrangement, &TLBrowserArrangement::searchTextChanged, this, [this](const QString &text) {
        if (!m_searchField || m_searchField->text() == text)
            return;
        const QSignalBlocker quiet(m_searchField);
        m_searchField->setText(text);
    });
}
