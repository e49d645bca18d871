/*
 * Builds a browser window's toolbar and fills the segments of its Tags and Files groups with
 * menus. The constructor first connects itemAdded to prepareAddedItem(), then makes the six items,
 * gives each the facts function and inserts them. prepareAddedItem() finds the context menu's
 * submenus by the actions they hold and hangs copies of them on the segments. The context menu is
 * fetched anew for each added item, so the copies show what it holds at that moment.
 */
#include "Tessellaray/Source/Browser/TLBrowserToolbar.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLMenu.h"

#include <QLineEdit>

namespace {

const QString browserToolbarIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar");
// The search and view identifiers stay in this file because enabledState() tests neither:
// validation leaves those two items as they are.
const QString searchIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.search");
const QString viewGroupIdentifier = QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.viewGroup");

// Makes an item whose view is a segmented control with one segment per name. Labels and tags
// follow the list, so three names give the tags 0, 1 and 2; a caller that needs other tags sets
// them afterwards.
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

TLBrowserToolbar::TLBrowserToolbar(QObject *target, std::function<TLBrowserToolbarItem::Facts()> facts,
                                   ContextMenuSource contextMenu, QObject *parent)
    : TLToolbar(browserToolbarIdentifier, parent), m_contextMenu(std::move(contextMenu))
{
    setDelegate(target);
    // Connected before the first insertItem() below, or the items inserted here would miss their
    // menus.
    connect(this, &platform::Toolbar::itemAdded, this, &TLBrowserToolbar::prepareAddedItem);

    auto *slideshow = new TLBrowserToolbarItem(TLBrowserToolbarItem::slideshowIdentifier);
    slideshow->setLabel(tr("Slideshow"));
    slideshow->setPaletteLabel(tr("Slideshow"));
    slideshow->setActionName(TLBrowserAction::startSlideshow);
    slideshow->setTarget(target);
    auto *update = new TLBrowserToolbarItem(TLBrowserToolbarItem::updateIdentifier);
    update->setLabel(tr("Update"));
    update->setPaletteLabel(tr("Update"));
    update->setActionName(TLBrowserAction::updateEligibleItems);
    update->setTarget(target);
    auto *view = makeGroup(viewGroupIdentifier, tr("Pictures/Names/Details"), tr("View"),
                           TLBrowserAction::handleViewGroup, target, {tr("Pictures"), tr("Names"), tr("Details")});
    // The segments stand for display modes 1 to 3.
    if (auto *control = qobject_cast<platform::SegmentedControl *>(view->view())) {
        // makeGroup() left the tags 0, 1 and 2; moved up by one, Pictures has 1, Names 2 and
        // Details 3.
        for (int index = 0; index < 3; ++index)
            control->setTag(index + 1, index);
    }
    // No action for the group itself: its segments work through the menus that prepareAddedItem()
    // gives them. The order of the names must match the order of the actions listed there.
    auto *tags = makeGroup(TLBrowserToolbarItem::tagGroupIdentifier, tr("Label/Rating/Keywords"), tr("Tags"),
                           QString(), target, {tr("Label"), tr("Rating"), tr("Keywords")});
    auto *files = makeGroup(TLBrowserToolbarItem::fileGroupIdentifier, tr("Open With/Move To"), tr("Files"),
                            QString(), target, {tr("Open With"), tr("Move To")});
    auto *search = new TLBrowserToolbarItem(searchIdentifier);
    search->setLabel(tr("Search"));
    search->setPaletteLabel(tr("Search"));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("searchField"));
    field->setPlaceholderText(tr("Search"));
    field->setClearButtonEnabled(true);
    field->setMinimumWidth(160);
    search->setView(field);
    // Held by a QPointer, so searchField() answers null once the field is destroyed.
    m_searchField = field;

    // The list order is the toolbar order, since each item goes in at the current end. The facts
    // function is set first, so an item is never in the toolbar without it.
    for (TLBrowserToolbarItem *item : {slideshow, update, view, tags, files, search}) {
        item->setFactsProvider(facts);
        insertItem(item, int(items().size()));
    }
}


// Runs for each item added, whatever its kind. An item without a segmented control, such as the
// search field, gets no segment menus and goes straight to its menu form.
void TLBrowserToolbar::prepareAddedItem(platform::ToolbarItem *item)
{
    if (!item)
        return;
    auto *control = qobject_cast<platform::SegmentedControl *>(item->view());
    // Position in the list is the segment number: in the Tags group the label action serves
    // segment 0, rating 1 and keywords 2. Other items leave the list empty and the loop does
    // nothing.
    QStringList actions;
    if (item->itemIdentifier() == TLBrowserToolbarItem::tagGroupIdentifier)
        actions = {TLAction::setFileLabel, TLAction::setFileRating, TLBrowserAction::showKeywordsPanel};
    else if (item->itemIdentifier() == TLBrowserToolbarItem::fileGroupIdentifier)
        actions = {TLBrowserAction::editOpenWithApplications, TLBrowserAction::showDestinationFoldersPanel};
    // Calling an empty std::function would throw, so it is tested first. Without a context menu
    // the segments keep the menus they have.
    if (platform::Menu *contextMenu = m_contextMenu ? m_contextMenu() : nullptr; control && contextMenu) {
        for (int segment = 0; segment < actions.size(); ++segment) {
            // Starts from the context menu again for each segment, because the search moves holder
            // to the menu that contains the action. An action not found skips only its own
            // segment.
            platform::Menu *holder = contextMenu;
            if (TLMenu::indexOfItemWithAction(actions.at(segment), holder) < 0 || !holder)
                continue;
            // A copy: what is added to the context menu later does not reach the segment.
            platform::Menu *copy = TLMenu::copyMenu(holder, control);
            platform::Menu *previous = control->menuForSegment(segment);
            control->setMenu(copy, segment);
            // Deleted only after the new menu is set, so the control never refers to a menu that
            // is gone. Deleting null, for a segment that had none, does nothing.
            delete previous;
        }
    }
    // Comes last, when the segments already have their menus.
    if (auto *shown = qobject_cast<TLToolbarItem *>(item))
        shown->setUpMenuFormRepresentation();
}
