// A browser window's toolbar: its items, their menus and the display-mode controls.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserToolbarItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLToolbar.h"

#include <QLineEdit>

namespace {

const QString browserToolbarIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar");
const QString searchIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.search");
const QString viewGroupIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.viewGroup");

TLBrowserToolbarItem *makeGroup(const QString &identifier, const QString &label, const QString &paletteLabel,
                                const QString &action, QObject *target, const QStringList &segments)
{
    auto *item = new TLBrowserToolbarItem(identifier);
    platform::SegmentedControl *control =
        item->setUpMomentaryGroup(label, paletteLabel, action, target, int(segments.size()));
    for (int index = 0; index < segments.size(); ++index) {
        control->setLabel(segments.at(index), index);
        control->setTag(index, index);
    }
    item->setView(control);
    return item;
}

} // namespace

void TLBrowserController::makeToolbar(platform::Window *shown)
{
    auto *documentWindow = qobject_cast<TLDocumentWindow *>(shown);
    if (!documentWindow)
        return;
    auto *bar = new TLToolbar(browserToolbarIdentifier, shown);
    bar->setDelegate(this);
    m_toolbar = bar;
    connect(bar, &platform::Toolbar::itemAdded, this, &TLBrowserController::toolbarWillAddItem);
    const auto facts = [this] {
        TLBrowserToolbarItem::Facts known;
        known.hasArrangedItems = !m_itemController->arrangedObjects().isEmpty();
        known.hasSelection = hasSelection();
        known.slideshowRunning = TLService<TLSlideshowService>::shared().isSlideshowRunning();
        return known;
    };

    auto *slideshow = new TLBrowserToolbarItem(TLBrowserToolbarItem::slideshowIdentifier);
    slideshow->setLabel(tr("Slideshow"));
    slideshow->setPaletteLabel(tr("Slideshow"));
    slideshow->setActionName(TLBrowserAction::startSlideshow);
    slideshow->setTarget(this);
    auto *update = new TLBrowserToolbarItem(TLBrowserToolbarItem::updateIdentifier);
    update->setLabel(tr("Update"));
    update->setPaletteLabel(tr("Update"));
    update->setActionName(TLBrowserAction::updateEligibleItems);
    update->setTarget(this);
    auto *view = makeGroup(viewGroupIdentifier, tr("Pictures/Names/Details"), tr("View"),
                           TLBrowserAction::handleViewGroup, this, {tr("Pictures"), tr("Names"), tr("Details")});
    // The segments stand for display modes 1 to 3.
    if (auto *control = qobject_cast<platform::SegmentedControl *>(view->view())) {
        for (int index = 0; index < 3; ++index)
            control->setTag(index + 1, index);
    }
    auto *tags = makeGroup(TLBrowserToolbarItem::tagGroupIdentifier, tr("Label/Rating/Keywords"), tr("Tags"),
                           QString(), this, {tr("Label"), tr("Rating"), tr("Keywords")});
    auto *files = makeGroup(TLBrowserToolbarItem::fileGroupIdentifier, tr("Open With/Move To"), tr("Files"),
                            QString(), this, {tr("Open With"), tr("Move To")});
    auto *search = new TLBrowserToolbarItem(searchIdentifier);
    search->setLabel(tr("Search"));
    search->setPaletteLabel(tr("Search"));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("searchField"));
    field->setPlaceholderText(tr("Search"));
    field->setClearButtonEnabled(true);
    field->setMinimumWidth(160);
    connect(field, &QLineEdit::textChanged, m_arrangement.get(), &TLBrowserArrangement::setSearchText);
    search->setView(field);
    m_searchField = field;

    for (TLBrowserToolbarItem *item : {slideshow, update, view, tags, files, search}) {
        item->setFactsProvider(facts);
        bar->insertItem(item, int(bar->items().size()));
    }
    documentWindow->setToolbar(bar);
}

void TLBrowserController::toolbarWillAddItem(platform::ToolbarItem *item)
{
    if (!item)
        return;
    auto *control = qobject_cast<platform::SegmentedControl *>(item->view());
    QStringList actions;
    if (item->itemIdentifier() == TLBrowserToolbarItem::tagGroupIdentifier)
        actions = {TLAction::setFileLabel, TLAction::setFileRating, TLBrowserAction::showKeywordsPanel};
    else if (item->itemIdentifier() == TLBrowserToolbarItem::fileGroupIdentifier)
        actions = {TLBrowserAction::editOpenWithApplications, TLBrowserAction::showDestinationFoldersPanel};
    if (control && m_contextMenu) {
        for (int segment = 0; segment < actions.size(); ++segment) {
            platform::Menu *holder = m_contextMenu;
            if (TLMenu::indexOfItemWithAction(actions.at(segment), holder) < 0 || !holder)
                continue;
            // A copy: what is added to the context menu later does not reach the segment.
            platform::Menu *copy = TLMenu::copyMenu(holder, control);
            platform::Menu *previous = control->menuForSegment(segment);
            control->setMenu(copy, segment);
            delete previous;
        }
    }
    if (auto *shown = qobject_cast<TLToolbarItem *>(item))
        shown->setUpMenuFormRepresentation();
}

void TLBrowserController::handleViewGroup(QObject *sender)
{
    if (auto *item = qobject_cast<platform::MenuItem *>(sender))
        setDisplayMode(item->tag());
    else if (qobject_cast<platform::SegmentedControl *>(sender) || qobject_cast<platform::ToolbarItem *>(sender))
        setDisplayMode(tagOfSender(sender));
    TLPreferences::setInt(m_displayMode, QStringLiteral("DefaultBrowserDisplayMode"));
}
