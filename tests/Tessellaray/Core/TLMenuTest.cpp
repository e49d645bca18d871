/*
 * Exercises separator clean-up, the searches through a menu tree and the automatic number
 * shortcuts of menu items. Most tests build a small menu of their own, from a layout string or
 * from sampleTree, call a TLMenu function on it and look at what changed or was found. Two go to
 * the application's main menu instead: the search that starts without a menu, and autoShortcut,
 * which also sets a shared preference. The cleanup slot puts that preference back, so rows do not
 * influence each other.
 */
#include "tests/Tessellaray/Core/TLMenuTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuBuilder.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QTest>

#include <memory>

using platform::Menu;
using platform::MenuItem;

namespace {

// "-" is a separator, any other letter an item of that title.
std::unique_ptr<Menu> menuFromLayout(const QString &layout)
{
    // Items are added in the order of the characters, so "-A" gives a separator followed by A. The
    // layoutOf function turns a menu back into the same notation.
    auto menu = std::make_unique<Menu>();
    for (const QChar entry : layout)
        menu->addItem(entry == QLatin1Char('-') ? MenuItem::separatorItem(menu.get()) : new MenuItem(entry, QString(), menu.get()));
    return menu;
}

// Reads a menu back as a layout string, so a test can compare the whole order at once and a
// failure prints both strings.
QString layoutOf(const Menu &menu)
{
    QString layout;
    for (const MenuItem *item : menu.items())
        layout += item->isSeparator() ? QStringLiteral("-") : item->title();
    return layout;
}

// Leaves the tag at 0 unless one is given, which is how copy: gets the tag that the key search
// test looks it up with.
QVariantMap itemDescription(const QString &title, const QString &action, int tag = 0)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}, {QStringLiteral("tag"), tag}};
}

// Edit (copy:) and File (close: tag 3, then a submenu Export holding export: tag 3).
std::unique_ptr<Menu> sampleTree()
{
    // Both actions in this submenu also occur in the File menu with other tags: export: is 3 here
    // and 0 there, close: is 7 here and 3 there. That lets the tests tell apart a match by order
    // from a match by tag.
    const QVariantMap exportMenu{{QStringLiteral("title"), QStringLiteral("Export")},
                                 {QStringLiteral("items"), QVariantList{itemDescription(QStringLiteral("PNG"), QStringLiteral("export:"), 3),
                                                                        itemDescription(QStringLiteral("Close too"), QStringLiteral("close:"), 7)}}};
    // This item has an action as well as a submenu. The index search may return it, while
    // itemInMenu must pass over it.
    QVariantMap exportItem = itemDescription(QStringLiteral("Export"), QStringLiteral("export:"), 0);
    exportItem.insert(QStringLiteral("submenu"), exportMenu);
    const QVariantMap file{{QStringLiteral("title"), QStringLiteral("File")},
                           {QStringLiteral("items"), QVariantList{itemDescription(QStringLiteral("Close"), QStringLiteral("close:"), 3), exportItem}}};
    const QVariantMap edit{{QStringLiteral("title"), QStringLiteral("Edit")},
                           {QStringLiteral("items"), QVariantList{itemDescription(QStringLiteral("Copy"), QStringLiteral("copy:"))}}};
    QVariantMap editItem{{QStringLiteral("title"), QStringLiteral("Edit")}, {QStringLiteral("submenu"), edit}};
    QVariantMap fileItem{{QStringLiteral("title"), QStringLiteral("File")}, {QStringLiteral("submenu"), file}};
    platform::MenuBuilder builder;
    // The unique_ptr takes over the menu that build returns. Edit comes first and File second, and
    // the tests rely on this by reading them at index 0 and 1.
    return std::unique_ptr<Menu>(builder.build({{QStringLiteral("items"), QVariantList{editItem, fileItem}}}));
}

} // namespace

void TLMenuTest::cleanup()
{
    // QtTest calls this after each data row too, so a preference set by one autoShortcut row is
    // gone before the next row begins.
    TLPreferences::restoreDefaultValueForKey(AutoShortcutsWindows);
}

void TLMenuTest::removeExtraSeparators_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Separators at both ends go and the doubled one shrinks to one, so six entries become three.
    QTest::newRow("top, doubled and bottom") << "-A--B-" << "A-B";
    QTest::newRow("two at the top") << "--A" << "A";
    // With no item left to divide, the result is an empty menu and not a single separator.
    QTest::newRow("only separators") << "---" << "";
    QTest::newRow("nothing to remove") << "A-B" << "A-B";
    QTest::newRow("empty") << "" << "";
}

void TLMenuTest::removeExtraSeparators()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const auto menu = menuFromLayout(before);
    // The menu is changed in place, which is why the same object is read back afterwards.
    TLMenu::removeExtraSeparators(menu.get());
    QCOMPARE(layoutOf(*menu), after);
}

void TLMenuTest::indexSearchReportsTheHoldingMenu()
{
    const auto tree = sampleTree();
    Menu *fileMenu = tree->itemAtIndex(1)->submenu();

    // The parent argument works both ways: it names the menu to start in and comes back as the
    // menu that holds the match. It therefore has to be set to the root again before each search.
    Menu *parent = tree.get();
    // Edit is searched first and has no close: item, so the match is the first entry of File, and
    // index 0 counts within File and not within the root.
    QCOMPARE(TLMenu::indexOfItemWithAction(QStringLiteral("close:"), parent), 0);
    QCOMPARE(parent, fileMenu);

    // The Export item itself matches before its submenu is searched.
    parent = tree.get();
    QCOMPARE(TLMenu::indexOfItemWithAction(QStringLiteral("export:"), parent), 1);
    QCOMPARE(parent, fileMenu);

    parent = tree.get();
    // With a tag given, Close in File (tag 3) no longer matches. The search goes on into the
    // Export submenu and finds "Close too" (tag 7) at index 1.
    QCOMPARE(TLMenu::indexOfItemWithAction(QStringLiteral("close:"), 7, parent), 1);
    QCOMPARE(parent, fileMenu->itemAtIndex(1)->submenu());

    parent = tree.get();
    // A failed search returns -1 and also clears parent, so a caller must not use parent before
    // checking the index.
    QCOMPARE(TLMenu::indexOfItemWithAction(QStringLiteral("paste:"), parent), -1);
    QCOMPARE(parent, nullptr);

    parent = tree.get();
    // The action alone is not enough for this search: the Copy item is found only after its target
    // has been set to the object asked for.
    QCOMPARE(TLMenu::indexOfItemWithTarget(this, QStringLiteral("copy:"), parent), -1);
    tree->itemAtIndex(0)->submenu()->itemAtIndex(0)->setTarget(this);
    parent = tree.get();
    QCOMPARE(TLMenu::indexOfItemWithTarget(this, QStringLiteral("copy:"), parent), 0);
    QCOMPARE(parent, tree->itemAtIndex(0)->submenu());
}

void TLMenuTest::indexSearchStartsAtTheMainMenu()
{
    Menu *parent = nullptr;
    // A null parent means that the search starts at the application's main menu. The index is then
    // valid for the menu written to parent, here File.
    const int index = TLMenu::indexOfItemWithAction(QStringLiteral("performClose:"), parent);
    QVERIFY(index >= 0);
    QVERIFY(parent);
    QCOMPARE(parent->title(), QStringLiteral("File"));
    QCOMPARE(parent->itemAtIndex(index)->actionName(), QStringLiteral("performClose:"));
}

void TLMenuTest::treeSearchSkipsSubmenuItems()
{
    const auto tree = sampleTree();
    // The Export item has this very action and tag, but it opens a submenu and so does not count
    // as a match. With tag 3 the search reaches PNG inside it.
    MenuItem *found = TLMenu::itemInMenu(tree.get(), QStringLiteral("export:"), 0);
    QCOMPARE(found, nullptr);
    found = TLMenu::itemInMenu(tree.get(), QStringLiteral("export:"), 3);
    QVERIFY(found);
    QCOMPARE(found->title(), QStringLiteral("PNG"));

    // The lookup below uses the Command bit alone and still has to find the item, so the extra low
    // bit must be left out of the comparison.
    found->setKeyEquivalentModifierMask(platform::ModifierCommand | 0x1); // a device bit that does not count
    found->setKeyEquivalent(QStringLiteral("e"));
    QCOMPARE(TLMenu::itemInMenu(tree.get(), QStringLiteral("e"), platform::ModifierCommand), found);
    // An upper-case letter stands for the letter with Shift, so "E" with Command is a different
    // shortcut from the "e" with Command that the item holds.
    QCOMPARE(TLMenu::itemInMenu(tree.get(), QStringLiteral("E"), platform::ModifierCommand), nullptr);
    QCOMPARE(TLMenu::itemInMenu(tree.get(), QStringLiteral("e"), platform::ModifierCommand | platform::ModifierShift), nullptr);
}

void TLMenuTest::keySearchComparesTheKeysPressed_data()
{
    QTest::addColumn<QString>("held");     // the item's key equivalent
    QTest::addColumn<quint32>("heldMask"); // and its modifiers
    QTest::addColumn<QString>("key");      // what is looked for
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<bool>("found");
    const quint32 command = platform::ModifierCommand;
    const quint32 shifted = platform::ModifierCommand | platform::ModifierShift;
    // The set-shortcut panel keeps a shifted letter as the upper-case letter without Shift;
    // menus write it as the letter with Shift. Both are Ctrl+Shift+P.
    QTest::newRow("upper case against Shift") << "p" << shifted << "P" << command << true;
    // The same pair as the row before with the sides swapped, so both the item's key and the key
    // looked for must be brought to one form.
    QTest::newRow("Shift against upper case") << "P" << command << "p" << shifted << true;
    // Shift given twice, by the upper-case letter and by the mask, still counts once.
    QTest::newRow("upper case with Shift too") << "p" << shifted << "P" << shifted << true;
    QTest::newRow("Shift is not the plain letter") << "p" << command << "P" << command << false;
    QTest::newRow("other modifiers") << "p" << shifted << "P" << quint32(command | platform::ModifierOption) << false;
    // A key name of more than one character is compared as it is; its capital F does not stand for
    // Shift.
    QTest::newRow("named key") << "F5" << command << "F5" << command << true;
    QTest::newRow("digit") << "1" << command << "1" << quint32(command | platform::ModifierOption) << false;
}

void TLMenuTest::keySearchComparesTheKeysPressed()
{
    QFETCH(QString, held);
    QFETCH(quint32, heldMask);
    QFETCH(QString, key);
    QFETCH(quint32, mask);
    QFETCH(bool, found);
    const auto tree = sampleTree();
    MenuItem *item = TLMenu::itemInMenu(tree.get(), QStringLiteral("copy:"), 0);
    QVERIFY(item);
    item->setKeyEquivalentModifierMask(heldMask);
    item->setKeyEquivalent(held);
    // The lookup covers the whole tree, so the rows that expect nothing also show that no other
    // item in it answers to the key.
    QCOMPARE(TLMenu::itemInMenu(tree.get(), key, mask), found ? item : nullptr);
}

void TLMenuTest::autoShortcut_data()
{
    // Holds the value of the preference that picks the modifiers: in these rows 0 is off, 1 is
    // Command, 2 adds Option and 5 adds Option and Shift.
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("depth"); // 0: a pop-up menu, 1: a top-level menu, 2 and 3: submenus below it
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint32>("mask");
    const quint32 command = platform::ModifierCommand;
    QTest::newRow("command") << 1 << 1 << 1 << "1" << command;
    QTest::newRow("ninth item") << 1 << 9 << 1 << "9" << command;
    // A shortcut is a single digit, so position 9 is the last to get one and position 10 is left
    // with neither key nor modifiers.
    QTest::newRow("tenth item") << 1 << 10 << 1 << "" << 0u;
    QTest::newRow("off clears a fixed key") << 0 << 2 << 1 << "" << 0u;
    QTest::newRow("command option") << 2 << 4 << 1 << "4" << quint32(platform::ModifierCommand | platform::ModifierOption);
    // View > as Pictures keeps Ctrl+Alt+1 as its own.
    QTest::newRow("a command's own key stays its") << 2 << 1 << 1 << "" << 0u;
    QTest::newRow("command option shift") << 5 << 3 << 1 << "3" << quint32(platform::ModifierCommand | platform::ModifierOption | platform::ModifierShift);
    // The value 7 gives the same result as 1: position 4 gets "4" with Command.
    QTest::newRow("out of range is command") << 7 << 4 << 1 << "4" << command;
    QTest::newRow("submenu of a top-level menu") << 1 << 2 << 2 << "2" << command;
    // Shortcuts reach a top-level menu and the submenus directly below it. One level further down,
    // or in a menu outside the main menu, the item's key is cleared.
    QTest::newRow("deeper submenu") << 1 << 2 << 3 << "" << 0u;
    QTest::newRow("pop-up menu") << 1 << 2 << 0 << "" << 0u;
}

void TLMenuTest::autoShortcut()
{
    QFETCH(int, preference);
    QFETCH(int, position);
    QFETCH(int, depth);
    QFETCH(QString, key);
    QFETCH(quint32, mask);
    // Must come before SetAutoShortcut, which is given only the preference's key and not its
    // value.
    TLPreferences::setInt(preference, AutoShortcutsWindows);

    Menu *mainMenu = TLApplication::sharedApplication()->mainMenu();
    Menu popup;
    Menu level2;
    Menu level3;
    // Destroyed before the menus they hold.
    std::vector<std::unique_ptr<MenuItem>> holders;
    // Depth 0 stays with this menu, which is not attached to the main menu. Each higher depth
    // moves the pointer one level down a chain that begins at the first top-level menu.
    Menu *menu = &popup;
    if (depth >= 1)
        menu = mainMenu->itemAtIndex(0)->submenu();
    if (depth >= 2) {
        holders.push_back(std::make_unique<MenuItem>(QStringLiteral("level 2")));
        holders.back()->setSubmenu(&level2);
        // This adds to the application's own menu, which outlives the test, so the holder must be
        // gone again when the row ends.
        menu->addAction(holders.back().get());
        menu = &level2;
    }
    if (depth >= 3) {
        holders.push_back(std::make_unique<MenuItem>(QStringLiteral("level 3")));
        holders.back()->setSubmenu(&level3);
        menu->addAction(holders.back().get());
        menu = &level3;
    }
    MenuItem item(QStringLiteral("window"));
    // The item starts with Command and "k", so a row that expects an empty key shows that an
    // existing shortcut is cleared and not merely left unset.
    item.setKeyEquivalentModifierMask(platform::ModifierCommand);
    item.setKeyEquivalent(QStringLiteral("k"));
    SetAutoShortcut(menu, &item, AutoShortcutsWindows, position);
    QCOMPARE(item.keyEquivalent(), key);
    QCOMPARE(item.keyEquivalentModifierMask(), mask);
}
