/*
 * Rebuilds the keyword items of a menu from the shared keyword list and reads the keyword back
 * from a chosen item. A rebuild discards everything below the first item and makes it anew, so
 * checks and shortcuts follow the list and selection of that moment. For the main menu, a delegate
 * is attached once and the rebuild also runs whenever the list signals a change.
 */
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLBrowserMenuValidation.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"

namespace {

QString menuTitle(const QString &keyword)
{
    constexpr int max = TLKeywordsMenuDelegate::MaximumTitleLength;
    if (keyword.size() <= max)
        return keyword;
    // One place goes to the ellipsis and the rest is split: with 64, the first 31 and the last 32
    // characters stay, 64 in all.
    const int half = (max - 1) / 2;
    return keyword.left(half) + QChar(0x2026) + keyword.right(max - 1 - half);
}

} // namespace

TLKeywordsMenuDelegate::TLKeywordsMenuDelegate(QObject *parent) : QObject(parent)
{
    addActionHandler(TLBrowserAction::showKeywordsPanel,
                     [this](QObject *sender) { showKeywordsPanel(sender); });
}

void TLKeywordsMenuDelegate::showKeywordsPanel(QObject *)
{
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::KeywordsPanel);
}

QString TLKeywordsMenuDelegate::keywordOfItem(const QObject *sender)
{
    const auto *item = qobject_cast<const QAction *>(sender);
    if (!item)
        return {};
    // The data comes first because a shortened title would name a keyword that is not in the list.
    if (item->data().typeId() == QMetaType::QString)
        return item->data().toString();
    if (const auto *menuItem = qobject_cast<const platform::MenuItem *>(sender))
        return menuItem->title();
    return item->text();
}

void TLKeywordsMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    // Removing from the end leaves the first item in place, and an empty menu is left alone.
    while (menu->numberOfItems() > 1)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);
    const QStringList keywords = TLKeywordList::shared()->keywords();
    if (!keywords.isEmpty())
        menu->addItem(platform::MenuItem::separatorItem(menu));
    const TLBrowserController *browser = TLBrowserController::mainBrowserController();
    // Filled by the call below; it stays 0 without a main browser, when the items are simply off.
    quint32 selected = 0;
    const TLCountedSet<QString> counts =
        browser ? browser->organiser()->selectionKeywordsAndCount(&selected) : TLCountedSet<QString>();
    for (qsizetype index = 0; index < keywords.size(); ++index) {
        const QString &keyword = keywords.at(index);
        auto *item =
            new platform::MenuItem(menuTitle(keyword), TLBrowserAction::applyKeywordToSelection, menu);
        item->setData(keyword);
        item->setTarget(m_target);
        item->setState(browser
                           ? TLBrowserMenuValidation::stateForCount(counts.countForObject(keyword), selected)
                           : platform::MenuItem::State::Off);
        menu->addItem(item);
        SetAutoShortcut(menu, item, AutoShortcutsKeywords, index + 1);
    }
    // The first item's action is handled by this delegate, not by the target of the keyword items.
    if (platform::MenuItem *first = menu->itemAtIndex(0))
        first->setTarget(this);
}

void TLKeywordsMenuDelegate::installInMainMenu()
{
    platform::Menu *menu = nullptr;
    // A menu that has a delegate already is passed over, so calling this again does not install a
    // second one.
    if (TLMenu::indexOfItemWithAction(TLBrowserAction::showKeywordsPanel, menu) != 0 || !menu || menu->delegate())
        return;
    // The menu owns the delegate, and the delegate is the context of the connection below, so the
    // connection ends before the captured pointers can dangle.
    auto *delegate = new TLKeywordsMenuDelegate(menu);
    menu->setDelegate(delegate);
    delegate->menuNeedsUpdate(menu);
    connect(TLKeywordList::shared(), &TLKeywordList::keywordsChanged, delegate,
            [delegate, menu] { delegate->menuNeedsUpdate(menu); });
}
