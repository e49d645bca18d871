/*
 * Refills a Move To menu from the shared panel's folder list, keeping the menu's first item. The
 * panel first marks its rows for the target window, then its list is copied and turned into items
 * whose tag is the row. Those marks are the panel's own state, so an observer sets them back when
 * the menu closes.
 */
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPathItems.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"

#include <QIcon>
#include <QTextDocument>

namespace {

const QString showPanelAction = QStringLiteral("showDestinationFoldersPanel:");

} // namespace

TLDestinationFoldersMenuDelegate::TLDestinationFoldersMenuDelegate(QObject *parent) : QObject(parent)
{
    addActionHandler(showPanelAction, [this](QObject *sender) { showDestinationFoldersPanel(sender); });
}

TLDestinationFoldersMenuDelegate::~TLDestinationFoldersMenuDelegate()
{
    // The observer block captures this, so it must not outlive a delegate destroyed while its menu
    // is open.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLDestinationFoldersMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu || menu->numberOfItems() < 1)
        return;
    TLDestinationFoldersPanelController *panel = TLDestinationFoldersPanelController::sharedInstance();
    auto *acting = qobject_cast<TLDocumentWindowController *>(m_target.data());
    if (acting && acting->window()) {
        // Must come before folders() is copied: it rewrites requiresCopy, which the tooltips below
        // read.
        panel->updateDisplayTitlesForWindow(acting->window());
        // Once the menu closes, the marks follow the main window again.
        platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
        // Drops an observer left from an earlier filling, so that only one is waiting.
        center->removeObserver(this, platform::MenuDidEndTrackingNotification);
        center->addObserver(this, platform::MenuDidEndTrackingNotification, nullptr, [this](const auto &) {
            // Asking first keeps a closing menu from building a new panel after a reset.
            if (TLDestinationFoldersPanelController::hasSharedInstance())
                TLDestinationFoldersPanelController::sharedInstance()->updateDisplayTitlesForMainWindow();
            platform::NotificationCenter::defaultCenter()->removeObserver(this,
                                                                          platform::MenuDidEndTrackingNotification);
        });
    }
    // Stops at one item: the first stays, and the previous separator and folder items go.
    while (menu->numberOfItems() > 1)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);
    // A copy, so the titles made for this menu leave the panel's rows untouched.
    QList<TLDestinationFolder> folders = panel->folders();
    if (!folders.isEmpty())
        menu->addItem(platform::MenuItem::separatorItem(menu));

    // The titles look disabled when the acting window cannot send its file anywhere.
    if (!acting) {
        // This fallback decides only how the titles look; the items still get m_target.
        const platform::Application *app = platform::Application::shared();
        const platform::Window *main = app ? app->mainWindow() : nullptr;
        acting = qobject_cast<TLDocumentWindowController *>(main ? main->windowController() : nullptr);
    }
    // A throwaway item with the same action lets the controller's validation answer once for all
    // folders.
    platform::MenuItem probe(QString(), TLAction::moveFileToFolder);
    const bool enabled = acting && acting->validateMenuItem(&probe);
    TLDestinationFolder::makeTitles(folders, true, enabled);

    for (qsizetype row = 0; row < folders.size(); ++row) {
        const TLDestinationFolder &folder = folders.at(row);
        // Menus show plain text: the name with what tells equal names apart, the folder's icon.
        auto *item = new platform::MenuItem(
            folder.title ? folder.title->toPlainText().remove(QChar::ObjectReplacementCharacter)
                         : folder.displayName,
            TLAction::moveFileToFolder, menu);
        item->setIcon(folder.icon);
        item->setTag(int(row));
        item->setTarget(m_target);
        // Shortcut numbers start at one, so row 0 passes 1.
        SetAutoShortcut(menu, item, AutoShortcutsFolders, row + 1);
        item->setToolTip(
            QStringLiteral("%1 %2").arg(folder.requiresCopy ? tr("Copy to") : tr("Move to"),
                                        TLString::displayStringForDisplayPath(folder.displayPath)));
        menu->addItem(item);
    }
    // The first item's action is handled by this object, not by the window controller.
    menu->itemAtIndex(0)->setTarget(this);
}

void TLDestinationFoldersMenuDelegate::showDestinationFoldersPanel(QObject *)
{
    TLDestinationFoldersPanelController::sharedInstance()->showWindow();
}

void TLDestinationFoldersMenuDelegate::installInMainMenu()
{
    platform::Menu *menu = nullptr;
    // The action must be the menu's first item, and a delegate already there is kept, so a second
    // call changes nothing.
    if (TLMenu::indexOfItemWithAction(showPanelAction, menu) != 0 || !menu || menu->delegate())
        return;
    menu->setDelegate(new TLDestinationFoldersMenuDelegate(menu));
}
