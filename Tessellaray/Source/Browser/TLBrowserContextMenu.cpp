/*
 * Builds the full context menu of a browser window once, then hands out a trimmed copy each time
 * it is to be shown. The constructor fills the menu with items that carry action names, with tags
 * where one action serves several values, and aims them at the window. shownForSelection() copies
 * that menu and removes from the copy what does not suit the number of selected items. The full
 * menu is never trimmed, so the next call starts from every item again.
 */
#include "Tessellaray/Source/Browser/TLBrowserContextMenu.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLMenu.h"

TLBrowserContextMenu::TLBrowserContextMenu(platform::Window *window, QObject *target, platform::MenuDelegate *keywordsDelegate)
{
    auto *menu = new platform::Menu(QString(), window);
    // The tag tells apart items that share an action: label and rating items differ only in tag
    // and appearance, and the tag is the value to apply.
    const auto add = [](platform::Menu *into, const QString &title, const QString &action, int tag = 0) {
        auto *item = new platform::MenuItem(title, action, into);
        item->setTag(tag);
        into->addItem(item);
        return item;
    };
    // The holding item has no action of its own, so shownForSelection() has to find it through an
    // action inside its submenu.
    const auto submenu = [menu](const QString &title) {
        auto *holder = new platform::MenuItem(title, QString(), menu);
        auto *inner = new platform::Menu(title, menu);
        holder->setSubmenu(inner);
        menu->addItem(holder);
        return inner;
    };
    add(menu, tr("Open"), TLBrowserAction::openSelection);
    add(menu, tr("Show Info"), TLAction::showInfoPopover);
    add(menu, tr("Show in File Manager"), TLBrowserAction::revealFileInFinder);
    add(menu, tr("Display Items in Folder"), TLBrowserAction::displaySiblings);
    add(menu, tr("Relink Selection…"), TLBrowserAction::relinkSelection);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    platform::Menu *labels = submenu(tr("Label"));
    add(labels, tr("None"), TLAction::setFileLabel, 0);
    // By name and colour, in the order of every label menu.
    for (const int label : TLLabelMenuDelegate::labelsInMenuOrder())
        add(labels, TLLabel::nameForLabel(label), TLAction::setFileLabel, label)
            ->setIcon(TLDrawnImage::iconWithImage(TLLabel::smallImageForLabel(label)));
    platform::Menu *ratings = submenu(tr("Rating"));
    // The title repeats the star character, so a rating of 3 shows three stars; 0 would give an
    // empty title and is named “None” instead.
    for (int rating = 0; rating <= 5; ++rating)
        add(ratings, rating == 0 ? tr("None") : QString(rating, QChar(0x2605)), TLAction::setFileRating, rating);
    platform::Menu *keywords = submenu(tr("Keywords"));
    add(keywords, tr("Show Keywords Panel"), TLBrowserAction::showKeywordsPanel);
    keywords->setDelegate(keywordsDelegate);
    add(menu, tr("Notes…"), TLBrowserAction::setSelectionNotes);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    platform::Menu *openWith = submenu(tr("Open With"));
    add(openWith, tr("Edit Applications…"), TLBrowserAction::editOpenWithApplications);
    // The delegate has the submenu it serves as its parent, as the destination folders delegate
    // below does, so the two go together.
    auto *viewers = new TLExternalViewerMenuDelegate(openWith);
    viewers->setTarget(target);
    openWith->setDelegate(viewers);
    platform::Menu *moveTo = submenu(tr("Move To"));
    add(moveTo, tr("Show Destination Folders"), TLBrowserAction::showDestinationFoldersPanel);
    auto *folders = new TLDestinationFoldersMenuDelegate(moveTo);
    folders->setTarget(target);
    moveTo->setDelegate(folders);
    platform::Menu *transform = submenu(tr("Transform"));
    add(transform, tr("Rotate Left"), TLBrowserAction::rotateLeft);
    add(transform, tr("Rotate Right"), TLBrowserAction::rotateRight);
    add(transform, tr("Remove Transformations"), TLBrowserAction::removeTransformations);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    add(menu, tr("Move to Trash"), TLBrowserAction::moveFileToTrash);
    // Comes last, when every item and submenu above has been added to the menu.
    TLMenu::setAllItemsTargetWindow(menu, window);
    m_menu = menu;
}

TLBrowserContextMenu::~TLBrowserContextMenu() = default;

platform::Menu *TLBrowserContextMenu::shownForSelection(qsizetype selected)
{
    if (!m_menu)
        return nullptr;
    // Replaces the copy from the previous call, so a caller must not hold on to a returned menu
    // after asking for the next one.
    m_shown.reset(TLMenu::copyMenu(m_menu, nullptr));
    platform::Menu *copy = m_shown.get();
    // Looks at the top level only; items inside submenus are not reached.
    const auto removeTopLevel = [copy](const QString &action) {
        for (platform::MenuItem *item : copy->items()) {
            if (item->actionName() == action)
                copy->removeItem(item);
        }
    };
    // Applies to an empty selection as well as to several items, since both actions need exactly
    // one; displaySiblings() in the arrangement does nothing otherwise.
    if (selected != 1) {
        removeTopLevel(TLBrowserAction::revealFileInFinder);
        removeTopLevel(TLBrowserAction::displaySiblings);
    }
    if (selected == 0) {
        // Each action stands for the submenu that contains it: setFileRating for Rating,
        // removeTransformations for Transform. The search starts at the copy and leaves in holder
        // the menu where the action was found.
        for (const QString &action :
             {TLBrowserAction::showDestinationFoldersPanel, TLBrowserAction::editOpenWithApplications,
              TLBrowserAction::removeTransformations, TLAction::setFileLabel, TLAction::setFileRating,
              TLBrowserAction::showKeywordsPanel}) {
            platform::Menu *holder = copy;
            if (TLMenu::indexOfItemWithAction(action, holder) < 0 || !holder || holder == copy)
                continue;
            // Removes the top-level item that opens the submenu found, and the whole submenu
            // disappears with it.
            for (platform::MenuItem *item : copy->items()) {
                if (item->submenu() == holder)
                    copy->removeItem(item);
            }
        }
        removeTopLevel(TLBrowserAction::setSelectionNotes);
        removeTopLevel(TLBrowserAction::relinkSelection);
        removeTopLevel(TLBrowserAction::moveFileToTrash);
    }
    // Has to follow the removals. With nothing selected only Open and Show Info are left, followed
    // by three separators with nothing between them.
    TLMenu::removeExtraSeparators(copy);
    return copy;
}
