#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"

TLChapterMenuDelegate::TLChapterMenuDelegate(QObject *parent) : QObject(parent) {}

TLChapterMenuDelegate::~TLChapterMenuDelegate() = default;

void TLChapterMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    removeAddedItems(menu);

    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    const auto *controller = qobject_cast<const TLMovieController *>(main ? main->windowController() : nullptr);
    if (!controller)
        return;
    const QList<platform::MovieChapter> chapters = controller->movieChapters();
    if (!chapters.isEmpty()) {
        platform::MenuItem *separator = platform::MenuItem::separatorItem(menu);
        separator->setRepresentedObject(this);
        menu->addItem(separator);
    }
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const QString &name = chapters[index].title;
        auto *item = new platform::MenuItem(name.isEmpty() ? QString::number(index + 1) : name,
                                            QStringLiteral("setChapter:"), menu);
        item->setTag(int(index));
        item->setTarget(m_target);
        item->setRepresentedObject(this);
        SetAutoShortcut(menu, item, AutoShortcutsChapters, index + 1);
        menu->addItem(item);
    }
}

void TLChapterMenuDelegate::removeAddedItems(platform::Menu *menu) const
{
    while (menu->numberOfItems() > 0) {
        const int last = menu->numberOfItems() - 1;
        const platform::MenuItem *item = menu->itemAtIndex(last);
        if (!item || item->representedObject() != this)
            break;
        menu->removeItemAtIndex(last);
    }
}

void TLChapterMenuDelegate::installInMainMenu()
{
    platform::Menu *menu = nullptr;
    if (TLMenu::indexOfItemWithAction(QStringLiteral("goToNextChapter:"), menu) < 0 || !menu || menu->delegate())
        return;
    menu->setDelegate(new TLChapterMenuDelegate(menu));
}
