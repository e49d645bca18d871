// A browser window's toolbar and the display-mode controls of the View menu and the toolbar.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Menus/MenuItem.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserToolbar.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"

#include <QLineEdit>

void TLBrowserController::makeToolbar(platform::Window *shown)
{
    // The toolbar belongs to a TLDocumentWindow; for any other window no toolbar is made and
    // m_searchField is not set here.
    auto *documentWindow = qobject_cast<TLDocumentWindow *>(shown);
    if (!documentWindow)
        return;
    // A function rather than values, so that each call gives the facts of that moment: arranged
    // items, selection and a running slideshow.
    const auto facts = [this] {
        TLBrowserToolbarItem::Facts known;
        known.hasArrangedItems = !m_itemController->arrangedObjects().isEmpty();
        known.hasSelection = hasSelection();
        known.slideshowRunning = TLService<TLSlideshowService>::shared().isSlideshowRunning();
        return known;
    };
    auto *bar = new TLBrowserToolbar(this, facts, [this] { return contextMenu(); }, shown);
    m_toolbar = bar;
    m_searchField = bar->searchField();
    // Typing goes to the arrangement, whose searchTextChanged comes back to this field. The loop
    // ends there, since wireArrangement() ignores a text the field already shows.
    connect(m_searchField, &QLineEdit::textChanged, m_arrangement.get(), &TLBrowserArrangement::setSearchText);
    documentWindow->setToolbar(bar);
}

void TLBrowserController::handleViewGroup(QObject *sender)
{
    // Menu items, segmented controls and toolbar items carry the mode as their tag; other senders
    // are ignored.
    if (auto *item = qobject_cast<platform::MenuItem *>(sender))
        m_display->chooseDisplayMode(item->tag());
    else if (qobject_cast<platform::SegmentedControl *>(sender) || qobject_cast<platform::ToolbarItem *>(sender))
        m_display->chooseDisplayMode(tagOfSender(sender));
}
