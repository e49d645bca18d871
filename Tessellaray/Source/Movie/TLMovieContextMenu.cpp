/*
 * Builds a movie view's context menu in two steps: make() puts together the full menu, then
 * shown() takes out what the given flags rule out and tidies the separators. The object owns the
 * last menu and deletes it on the next call or when it is destroyed, so a caller must not keep the
 * pointer past either. The label and rating delegates are members passed to every menu made, so
 * they have to outlive it.
 */
#include "Tessellaray/Source/Movie/TLMovieContextMenu.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"

namespace {

// The context-menu helpers the document windows share, which they keep to themselves and to
// the parts that make their menus.
struct Window : TLDocumentWindowController
{
    using TLDocumentWindowController::addContextMenuItem;
    using TLDocumentWindowController::addContextSubmenu;
    using TLDocumentWindowController::addFileContextMenuItems;
    using TLDocumentWindowController::removeFileContextMenuItems;
};

} // namespace

TLMovieContextMenu::~TLMovieContextMenu()
{
    // A destructor's body runs before its members are destroyed, so the menu goes while the
    // delegates still exist. If the menu was already destroyed elsewhere, the QPointer is null and
    // the delete does nothing.
    delete m_menu.data();
}

platform::Menu *TLMovieContextMenu::make()
{
    auto *contextMenu = new platform::Menu;
    const auto separator = [](platform::Menu *to) { to->addItem(platform::MenuItem::separatorItem(to)); };
    Window::addContextMenuItem(contextMenu, tr("Play/Pause"), TLMovieAction::togglePlay);
    Window::addContextMenuItem(contextMenu, tr("Loop"), TLMovieAction::toggleLoop);
    Window::addContextMenuItem(contextMenu, tr("Play Selection Only"),
                               TLMovieAction::togglePlaySelectionOnly);
    Window::addContextMenuItem(contextMenu, tr("Time and Selection…"), TLMovieAction::setTimeAndSelection);
    separator(contextMenu);
    Window::addContextMenuItem(contextMenu, tr("Actual Size"), TLMovieAction::makeFullSize);
    Window::addContextMenuItem(contextMenu, tr("Bigger"), TLMovieAction::makeBigger);
    Window::addContextMenuItem(contextMenu, tr("Smaller"), TLMovieAction::makeSmaller);
    Window::addContextMenuItem(contextMenu, tr("Fill Screen"), TLMovieAction::fillScreen);
    platform::Menu *turns = Window::addContextSubmenu(contextMenu, tr("Rotate and Flip"));
    Window::addContextMenuItem(turns, tr("Rotate Left"), TLMovieAction::rotateLeft);
    Window::addContextMenuItem(turns, tr("Rotate Right"), TLMovieAction::rotateRight);
    Window::addContextMenuItem(turns, tr("Flip Horizontal"), TLMovieAction::flipHorizontal);
    Window::addContextMenuItem(turns, tr("Flip Vertical"), TLMovieAction::flipVertical);
    separator(turns);
    Window::addContextMenuItem(turns, tr("Remove Rotation and Flips"), TLMovieAction::removeTransformations);
    separator(contextMenu);
    Window::addContextMenuItem(contextMenu, tr("Hide Controls"), TLMovieAction::toggleMovieController);
    separator(contextMenu);
    Window::addFileContextMenuItems(contextMenu, m_labels, m_ratings);
    return contextMenu;
}

platform::Menu *TLMovieContextMenu::shown(bool hasFile, bool hasVideo, bool hasDuration)
{
    // Made afresh on every call: the removals must not reach the template, and the view shows
    // the menu once.
    delete m_menu.data();
    platform::Menu *contextMenu = make();
    m_menu = contextMenu;
    const auto remove = [contextMenu](platform::MenuItem *item) {
        if (item)
            contextMenu->removeItem(item);
    };
    // Looks only at the menu's own items, not inside submenus, and passes over an item that has a
    // target even when its action matches. Gives null when none matches, which remove() ignores.
    // The loop has ended before the item is removed, so the list does not change under it.
    const auto topLevel = [contextMenu](const QString &action) {
        for (platform::MenuItem *item : contextMenu->items()) {
            if (item->actionName() == action && !item->target())
                return item;
        }
        return static_cast<platform::MenuItem *>(nullptr);
    };
    if (!hasFile)
        Window::removeFileContextMenuItems(contextMenu);
    if (!hasVideo) {
        for (const QString &action : {TLMovieAction::makeBigger, TLMovieAction::makeSmaller,
                                      TLMovieAction::fillScreen, TLMovieAction::makeFullSize})
            remove(topLevel(action));
        // The turns sit one level down, where topLevel() does not look, so their entry is found
        // through one of the actions inside it.
        remove(TLMenu::itemHoldingAction(contextMenu, TLMovieAction::removeTransformations));
    }
    if (!hasDuration) {
        for (const QString &action : {TLMovieAction::togglePlaySelectionOnly, TLMovieAction::toggleLoop,
                                      TLMovieAction::setTimeAndSelection})
            remove(topLevel(action));
    }
    // Has to follow the removals: without video, the separators after Time and Selection… and
    // before Hide Controls are left with nothing between them.
    TLMenu::removeExtraSeparators(contextMenu);
    return contextMenu;
}
