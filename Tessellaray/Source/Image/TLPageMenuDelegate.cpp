#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"

TLPageMenuDelegate::TLPageMenuDelegate(QObject *parent) : QObject(parent) {}

TLPageMenuDelegate::~TLPageMenuDelegate() = default;

void TLPageMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    while (menu->numberOfItems() > fixedItemCount)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);

    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    const auto *controller =
        qobject_cast<const TLImageController *>(main ? main->windowController() : nullptr);
    const qint32 count = controller ? controller->pageCount() : 0;
    if (count < 1)
        return;
    menu->addItem(platform::MenuItem::separatorItem(menu));
    for (qint32 page = 0; page < count; ++page) {
        auto *item = new platform::MenuItem(QString::number(page + 1), TLImageAction::setPage, menu);
        item->setTag(page);
        item->setTarget(m_target);
        SetAutoShortcut(menu, item, AutoShortcutsPages, page + 1);
        menu->addItem(item);
    }
}

void TLPageMenuDelegate::installInMainMenu()
{
    platform::Menu *pageMenu = nullptr;
    if (TLMenu::indexOfItemWithAction(TLImageAction::showNextPage, pageMenu) < 0 || !pageMenu)
        return;
    if (pageMenu->delegate())
        return;
    pageMenu->setDelegate(new TLPageMenuDelegate(pageMenu));
}
