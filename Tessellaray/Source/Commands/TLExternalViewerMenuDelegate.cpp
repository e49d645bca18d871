/*
 * Rebuilds an Open With menu from the viewer list whenever the menu asks for an update, and hands
 * the list to the editing panel when the first item is chosen. That first item is permanent; what
 * follows it is thrown away and made again, so that each tag equals the viewer's index in the list
 * at that moment.
 */
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Commands/TLEditApplicationsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"

#include <QIcon>

namespace {

const QString openWithApplicationAction = QStringLiteral("openWithApplication:");
const QString editOpenWithApplicationsAction = QStringLiteral("editOpenWithApplications:");

} // namespace

TLExternalViewerMenuDelegate::TLExternalViewerMenuDelegate(QObject *parent) : QObject(parent)
{
    addActionHandler(editOpenWithApplicationsAction, [this](QObject *sender) { editOpenWithApplications(sender); });
}

TLExternalViewerMenuDelegate::~TLExternalViewerMenuDelegate() = default;

void TLExternalViewerMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu || menu->numberOfItems() < 1)
        return;
    // Removing from the end leaves item 0, the editing command, untouched.
    while (menu->numberOfItems() > 1)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);
    const QList<TLExternalViewerController::Viewer> viewers =
        TLExternalViewerController::sharedInstance()->viewers();
    if (!viewers.isEmpty())
        menu->addItem(platform::MenuItem::separatorItem(menu));
    for (qsizetype index = 0; index < viewers.size(); ++index) {
        const TLExternalViewerController::Viewer &viewer = viewers.at(index);
        auto *item = new platform::MenuItem(viewer.name, openWithApplicationAction, menu);
        item->setIcon(viewer.icon);
        item->setTag(int(index));
        // The target is held by a QPointer, so one that has been deleted is passed as null, not as
        // a dangling pointer.
        item->setTarget(m_target);
        // Tags count from 0 but shortcut numbers from 1: the viewer with tag 0 gets number 1.
        SetAutoShortcut(menu, item, AutoShortcutsApplications, index + 1);
        menu->addItem(item);
    }
    menu->itemAtIndex(0)->setTarget(this);
}

void TLExternalViewerMenuDelegate::editOpenWithApplications(QObject *)
{
    TLEditApplicationsPanelController::editApplicationsPanelController()->runWithApplications(
        TLExternalViewerController::sharedInstance()->viewers());
}

void TLExternalViewerMenuDelegate::installInMainMenu()
{
    platform::Menu *menu = nullptr;
    // The lookup also fills in the menu that holds the item. Position 0 is required because
    // menuNeedsUpdate() keeps only that item and would remove the command from any other place. A
    // menu that already has a delegate is left alone, so a second call changes nothing.
    if (TLMenu::indexOfItemWithAction(editOpenWithApplicationsAction, menu) != 0 || !menu || menu->delegate())
        return;
    menu->setDelegate(new TLExternalViewerMenuDelegate(menu));
}
