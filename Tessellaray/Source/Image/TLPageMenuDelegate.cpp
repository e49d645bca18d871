/*
 * Supplies the page titles that the base menu delegate turns into items, and attaches such a
 * delegate to the menu holding the next-page action.
 */
#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"

TLPageMenuDelegate::TLPageMenuDelegate(QObject *parent)
    : TLIndexedItemsMenuDelegate(TLImageAction::setPage, AutoShortcutsPages, parent)
{
}

TLPageMenuDelegate::~TLPageMenuDelegate() = default;

QStringList TLPageMenuDelegate::itemTitles(const platform::WindowController *mainController) const
{
    // The cast gives null for no controller as well as for another kind, and the count of 0 then
    // yields an empty list.
    const auto *controller = qobject_cast<const TLImageController *>(mainController);
    const qint32 count = controller ? controller->pageCount() : 0;
    QStringList titles;
    for (qint32 page = 0; page < count; ++page)
        titles.append(QString::number(page + 1));
    return titles;
}

void TLPageMenuDelegate::installInMainMenu()
{
    if (platform::Menu *menu = menuToInstallIn(TLImageAction::showNextPage))
        menu->setDelegate(new TLPageMenuDelegate(menu));
}
