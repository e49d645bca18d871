/*
 * Checks how a toolbar item with a custom view gets a menu form to stand for that view, and how
 * the toolbar and its pull-down button behave. The label's parts, split at slashes, name the
 * segments of a control, and setUpMenuFormRepresentation() builds the menu from those titles, the
 * tags and the action. The tests call it once label, view and menus are in place. A text-only
 * toolbar then shows the result through a button. Separate tests follow the toolbar's
 * notifications and the pull-down button's mouse handling.
 */
#include "tests/Tessellaray/Core/TLToolbarTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLPullDownButton.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const QString Action = QStringLiteral("zoom:");

// A toolbar item over a segmented control of `count` segments tagged 10, 11, ...
TLToolbarItem *segmentedItem(int count, const QString &label, QObject *target = nullptr)
{
    auto *item = new TLToolbarItem(QStringLiteral("com.tessellaray.Tessellaray.zoom"));
    // Set before the view, so the number of segments to match the parts against is not known yet
    // at this point.
    item->setLabel(label);
    item->setPaletteLabel(QStringLiteral("Zoom"));
    item->setActionName(Action);
    item->setTarget(target);
    auto *control = new platform::SegmentedControl;
    control->setSegmentCount(count);
    for (int i = 0; i < count; ++i)
        control->setTag(10 + i, i);
    item->setView(control);
    return item;
}

struct MenuRow
{
    QString title;
    QString action;
    int tag;
    bool operator==(const MenuRow &) const = default;
};

QList<MenuRow> rows(const platform::Menu *menu)
{
    QList<MenuRow> result;
    for (platform::MenuItem *item : menu->items())
        result.append({item->title(), item->actionName(), item->tag()});
    return result;
}

} // namespace

// Makes the row list usable as a test data column; the macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(QList<MenuRow>)

void TLToolbarTest::segmentTitlesFromLabel_data()
{
    QTest::addColumn<QString>("label");
    // An optional keeps no titles at all apart from an empty list of titles.
    QTest::addColumn<std::optional<QStringList>>("titles");
    QTest::addColumn<QList<MenuRow>>("menu");

    QTest::newRow("matching") << QStringLiteral("Zoom In/Zoom Out")
                              << std::optional<QStringList>(QStringList{QStringLiteral("Zoom In"), QStringLiteral("Zoom Out")})
                              << QList<MenuRow>{{QStringLiteral("Zoom In"), Action, 10}, {QStringLiteral("Zoom Out"), Action, 11}};
    // Three parts do not fit two segments, so the label yields no titles. The menu still gets an
    // item per segment with action and tag, just without names.
    QTest::newRow("too many parts") << QStringLiteral("In/Out/Fit") << std::optional<QStringList>()
                                    << QList<MenuRow>{{QString(), Action, 10}, {QString(), Action, 11}};
    QTest::newRow("no slash") << QStringLiteral("Zoom") << std::optional<QStringList>()
                              << QList<MenuRow>{{QString(), Action, 10}, {QString(), Action, 11}};
}

void TLToolbarTest::segmentTitlesFromLabel()
{
    QFETCH(QString, label);
    QFETCH(std::optional<QStringList>, titles);
    QFETCH(QList<MenuRow>, menu);

    std::unique_ptr<TLToolbarItem> item(segmentedItem(2, label));
    QCOMPARE(item->titles(), titles);
    // The palette label takes over from the slash-separated text, in the mismatched rows too.
    QCOMPARE(item->label(), QStringLiteral("Zoom"));

    item->setUpMenuFormRepresentation();
    platform::MenuItem *form = item->menuFormRepresentation();
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("Zoom"));
    // The parent item just opens the submenu; the action sits on the segment items.
    QVERIFY(form->actionName().isEmpty());
    QVERIFY(form->submenu());
    QCOMPARE(form->submenu()->title(), QStringLiteral("Zoom"));
    QCOMPARE(rows(form->submenu()), menu);
}

void TLToolbarTest::segmentMenusAreCopied()
{
    // Declared before the item, so it is destroyed after it: the item and its control go first,
    // and this menu outlives them.
    platform::Menu sizes(QStringLiteral("Sizes"));
    sizes.addItem(new platform::MenuItem(QStringLiteral("Small"), QStringLiteral("small:"), &sizes));
    sizes.addItem(new platform::MenuItem(QStringLiteral("Large"), QStringLiteral("large:"), &sizes));

    std::unique_ptr<TLToolbarItem> item(segmentedItem(2, QStringLiteral("Fit/Size")));
    static_cast<platform::SegmentedControl *>(item->view())->setMenu(&sizes, 1);
    item->setUpMenuFormRepresentation();

    platform::Menu *submenu = item->menuFormRepresentation()->submenu();
    // A segment with its own menu opens that menu instead of sending the action, so its item has
    // no action, and its tag is 0 instead of the segment's 11.
    QCOMPARE(rows(submenu), (QList<MenuRow>{{QStringLiteral("Fit"), Action, 10}, {QStringLiteral("Size"), QString(), 0}}));
    platform::Menu *copy = submenu->itemAtIndex(1)->submenu();
    QVERIFY(copy);
    // Equal rows but another object: the form can be replaced without taking the segment's menu
    // with it.
    QVERIFY(copy != &sizes);
    QCOMPARE(rows(copy), rows(&sizes));
    // Setting the form up again replaces it without touching the segment's own menu.
    item->setUpMenuFormRepresentation();
    QCOMPARE(sizes.numberOfItems(), 2);
}

void TLToolbarTest::singleSegmentIsItsOwnMenuForm()
{
    QObject target;
    std::unique_ptr<TLToolbarItem> item(segmentedItem(1, QStringLiteral("Rotate"), &target));
    item->setUpMenuFormRepresentation();
    platform::MenuItem *form = item->menuFormRepresentation();
    // One label part matches one segment, so the title is Rotate. With nothing to choose from
    // there is no submenu, and the item itself carries action, tag and target.
    QCOMPARE(form->title(), QStringLiteral("Rotate"));
    QCOMPARE(form->actionName(), Action);
    QCOMPARE(form->tag(), 10);
    QCOMPARE(form->target(), &target);
    QVERIFY(!form->submenu());
}

void TLToolbarTest::otherViewsGetOneItem()
{
    TLToolbarItem item(QStringLiteral("search"));
    item.setLabel(QStringLiteral("Search"));
    item.setActionName(QStringLiteral("search:"));
    // No view: the form is left as it is.
    item.setUpMenuFormRepresentation();
    QVERIFY(!item.menuFormRepresentation());

    item.setPaletteLabel(QStringLiteral("Search"));
    // A line edit has no segments, so one item with the label and action of the toolbar item is
    // enough.
    item.setView(new QLineEdit);
    item.setUpMenuFormRepresentation();
    QCOMPARE(item.menuFormRepresentation()->title(), QStringLiteral("Search"));
    QCOMPARE(item.menuFormRepresentation()->actionName(), QStringLiteral("search:"));
    QVERIFY(!item.menuFormRepresentation()->submenu());
}

void TLToolbarTest::textOnlyToolbarShowsMenuForm()
{
    platform::Window window;
    TLToolbar toolbar(QStringLiteral("com.tessellaray.Tessellaray.imageToolbar"));
    toolbar.attachToWindow(&window);
    TLToolbarItem *item = segmentedItem(2, QStringLiteral("Zoom In/Zoom Out"));
    toolbar.insertItem(item, 0);
    item->setUpMenuFormRepresentation();

    auto *button = item->widgetAction()->defaultWidget()->findChild<QToolButton *>(QStringLiteral("itemButton"));
    // isHidden() tells whether a widget was itself hidden. isVisible() would be false throughout,
    // because the window is never shown.
    QVERIFY(button->isHidden());
    QVERIFY(!item->view()->isHidden());
    toolbar.setDisplayMode(platform::Toolbar::DisplayMode::LabelOnly);
    QVERIFY(item->view()->isHidden());
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), QStringLiteral("Zoom"));
    QCOMPARE(button->menu(), item->menuFormRepresentation()->submenu());
}

void TLToolbarTest::boundsChangeNotifications()
{
    platform::Window window;
    window.resize(400, 300);
    TLToolbar toolbar(QStringLiteral("com.tessellaray.Tessellaray.imageToolbar"));
    toolbar.attachToWindow(&window);
    auto *item = new TLToolbarItem(QStringLiteral("info"));
    item->setLabel(QStringLiteral("Info"));
    toolbar.insertItem(item, 0);
    window.makeKeyAndOrderFront();

    QList<std::pair<QString, QVariant>> posted;
    // One registration receives both kinds of notification listed below, so posted also records
    // their order. The window is the observer's identity, needed again for the removal.
    platform::NotificationCenter::defaultCenter()->addObserver(&window, QString(), &toolbar,
                                                               [&](const platform::Notification &n) {
        posted.append({n.name(), n.userInfo().value(TLToolbarParentWindowFrameChanged)});
    });

    // Without a delegate there is no window to watch.
    toolbar.setVisible(false);
    toolbar.setDelegate(&window);
    toolbar.setVisible(true);
    toolbar.setSizeMode(platform::Toolbar::SizeMode::Regular);
    toolbar.runCustomizationPalette(nullptr);
    // Three bounds changes with the flag false, true, false, then the palette notice. That one
    // carries no such key, so value() yields an invalid QVariant.
    QCOMPARE(posted, (QList<std::pair<QString, QVariant>>{{TLToolbarBoundsChanged, false},
                                                          {TLToolbarBoundsChanged, true},
                                                          {TLToolbarBoundsChanged, false},
                                                          {TLToolbarWillRunCustomizationPalette, QVariant()}}));
    // The callback writes to posted, which is destroyed before the toolbar and the window, so it
    // has to be unregistered first.
    platform::NotificationCenter::defaultCenter()->removeObserver(&window);
}

void TLToolbarTest::pullDownButtonOpensBelow()
{
    QWidget host;
    host.setGeometry(50, 50, 200, 100);
    auto *button = new TLPullDownButton(&host);
    button->setGeometry(10, 10, 80, 24);
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    host.show();
    // Global positions and popups need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Without a menu, an ordinary button.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!menu.isVisible());

    button->setPullDownMenu(&menu);
    QTest::mouseClick(button, Qt::RightButton);
    QVERIFY(!menu.isVisible());
    button->setEnabled(false);
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(!menu.isVisible());

    button->setEnabled(true);
    // Press without release: the menu opens on the press, and the button stays down for as long as
    // the menu is open.
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(menu.isVisible());
    QVERIFY(button->isDown());
    // 3 below the button's lower edge and flush with its left: in host coordinates x is 10 and y
    // is 10 + 24 + 3 = 37.
    QCOMPARE(menu.pos(), button->mapToGlobal(QPoint(0, button->height() + 3)));
    menu.hide();
    QVERIFY(!button->isDown());
}
