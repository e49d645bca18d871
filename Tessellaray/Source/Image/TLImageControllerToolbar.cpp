// The image window's toolbar: its items, the commands of its groups and the option key.

#include "Tessellaray/Source/Image/TLImageController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageToolbarItem.h"

#include <memory>

namespace {

const QString imageToolbarIdentifier = QStringLiteral("com.tessellaray.Tessellaray.imageToolbarV2");

using Segment = TLToolbarItem::Segment;

// Each segment pairs an image name with a tag. The handlers choose the command by the tag, not by
// the segment's position.
TLImageToolbarItem *makeGroup(const QString &identifier, const QString &label, const QString &paletteLabel,
                              const QString &action, QObject *target, std::initializer_list<Segment> segments)
{
    auto *item = new TLImageToolbarItem(identifier);
    TLToolbarItem::setUpGroup(item, label, paletteLabel, action, target, segments);
    return item;
}

// The copied items send their commands to the window they belong to, not to the key window.
void targetItemsWithAction(platform::Menu *menu, QObject *target)
{
    for (platform::MenuItem *item : menu->items()) {
        // Items without an action keep their target, and submenus are followed to any depth.
        if (!item->actionName().isEmpty())
            item->setTarget(target);
        if (item->submenu())
            targetItemsWithAction(item->submenu(), target);
    }
}

} // namespace

void TLImageController::makeToolbar(platform::Window *shown)
{
    // Any other kind of window gets no toolbar, and m_toolbar is then left as it was.
    auto *documentWindow = qobject_cast<TLDocumentWindow *>(shown);
    if (!documentWindow)
        return;
    auto *bar = new TLToolbar(imageToolbarIdentifier, shown);
    bar->setDelegate(this);
    m_toolbar = bar;
    // Connected before the first insertion, so that the items added below also pass through
    // toolbarWillAddItem; the select item gets its menu of ratios there.
    connect(bar, &platform::Toolbar::itemAdded, this, &TLImageController::toolbarWillAddItem);

    const QList<platform::ToolbarItem *> items = {
        makeGroup(TLImageToolbarItem::navigationGroupIdentifier, tr("Previous/Folder/Next"), tr("Navigate"),
                  TLAction::handleNavigationGroup, this,
                  {{"PreviousTemplate", 0}, {"FolderTemplate", 1}, {"NextTemplate", 2}}),
        makeGroup(TLImageToolbarItem::transformGroupIdentifier, tr("Rotate/Flip/Adjust"), tr("Transform"),
                  TLImageAction::handleAdjustmentsGroup, this,
                  {{"RotateLeftTemplate", 1}, {"FlipHorizontalTemplate", 2}, {"AdjustTemplate", 0}}),
        makeGroup(TLImageToolbarItem::sizeGroupIdentifier, tr("Smaller/Actual Size/Bigger"), tr("Size"),
                  TLImageAction::handleSizeGroup, this,
                  {{"ZoomOutTemplate", 0}, {"ActualSizeTemplate", 1}, {"ZoomInTemplate", 2}}),
        // Its one segment opens the menu of fixed ratios, which it gets as it joins the toolbar.
        makeGroup(TLImageToolbarItem::selectIdentifier, tr("Select"), tr("Select"), QString(), this,
                  {{"SelectTemplate", 0}}),
    };
    // The current count is the index after the last item, so the groups keep the order of the list
    // and the info button follows them. In an empty bar the four groups take 0 to 3 and the button
    // 4.
    for (platform::ToolbarItem *item : items)
        bar->insertItem(item, int(bar->items().size()));
    auto *info = new TLImageToolbarItem(TLImageToolbarItem::showInfoIdentifier);
    TLToolbarItem::setUpInfoItem(info, this);
    bar->insertItem(info, int(bar->items().size()));
    documentWindow->setToolbar(bar);
}

void TLImageController::toolbarWillAddItem(platform::ToolbarItem *item)
{
    if (!item)
        return;
    // Null when the item's view is missing or is no segmented control; the item then skips the
    // menu and still gets its menu form.
    auto *control = qobject_cast<platform::SegmentedControl *>(item->view());
    if (item->itemIdentifier() == TLImageToolbarItem::selectIdentifier && control) {
        // This menu is destroyed at the end of the block, so the control is given a copy of the
        // ratios instead of a pointer into it.
        const std::unique_ptr<platform::Menu> contextMenu(makeContextMenu());
        platform::Menu *ratios = contextMenu.get();
        if (TLMenu::indexOfItemWithAction(TLImageAction::selectFixedRatio, ratios) >= 0 && ratios) {
            platform::Menu *copy = TLMenu::copyMenu(ratios, control);
            targetItemsWithAction(copy, this);
            // The old menu is fetched before it is replaced and deleted only afterwards, so the
            // control does not hold a deleted menu in between. For a segment without a menu the
            // delete does nothing.
            platform::Menu *previous = control->menuForSegment(0);
            control->setMenu(copy, 0);
            delete previous;
        }
    }
    if (auto *shown = qobject_cast<TLToolbarItem *>(item))
        shown->setUpMenuFormRepresentation();
}

void TLImageController::optionKeyStateChanged(bool state)
{
    // handleAdjustmentsGroup does not look at the option key itself, so what a click does depends
    // on how the segments were left here.
    TLToolbarItem::swapTransformSegments(m_toolbar, TLImageToolbarItem::transformGroupIdentifier, state);
}

void TLImageController::handleAdjustmentsGroup(QObject *sender)
{
    const int tag = tagOfSender(sender);
    // Tag 0 is the adjust segment, although it stands last in its group. The others, such as 1 for
    // the left turn and 2 for the horizontal flip, go to the shared helper.
    if (tag == 0)
        showAdjustmentPanel(sender);
    else
        TLToolbarItem::performTransformTag(*this, tag, sender);
}

void TLImageController::handleFlipGroup(QObject *sender)
{
    // These tags are numbered apart from the transform group's: 1 is the vertical flip here, but
    // the left turn there.
    switch (tagOfSender(sender)) {
    case 0:
        flipHorizontal(sender);
        break;
    case 1:
        flipVertical(sender);
        break;
    default:
        break;
    }
}

void TLImageController::handleRotateGroup(QObject *sender)
{
    // Here 0 turns left and 1 turns right, so a tag must not be carried over from the transform
    // group, where the left turn has 1.
    switch (tagOfSender(sender)) {
    case 0:
        rotateLeft(sender);
        break;
    case 1:
        rotateRight(sender);
        break;
    default:
        break;
    }
}

void TLImageController::handleSizeGroup(QObject *sender)
{
    // The option key is read at the moment of the command, not remembered from
    // optionKeyStateChanged. The same tag can therefore give another command: 2 enlarges the image
    // normally and fills the screen with the key held.
    TLToolbarItem::performSizeGroupTag(*this, tagOfSender(sender), IsOptionKeyDown(), sender);
}
