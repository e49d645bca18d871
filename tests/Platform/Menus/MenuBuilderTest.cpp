/*
 * Tests menus built from property-list style descriptions: their structure and shortcuts, their
 * tolerance of wrong value types, and how items are enabled. editMenu supplies the same four-item
 * menu to two of the tests. PastingWindow plays the responder: it handles "paste:" and refuses it
 * while hasContent is false. The order matters in the validation test, where the window must be
 * key before update() asks who answers an action.
 */
#include "tests/Platform/Menus/MenuBuilderTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuBuilder.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"

#include <QTest>

#include <memory>

using platform::Menu;
using platform::MenuItem;

namespace {

// A window that answers "paste:" only while it has something to paste.
class PastingWindow : public platform::Window
{
public:
    bool hasContent = false;
    int pasted = 0;
    PastingWindow()
    {
        // The handler counts its calls, so a test can tell that an action was really delivered and
        // how often.
        addActionHandler(QStringLiteral("paste:"), [this](QObject *) { ++pasted; });
    }
    bool validateMenuItem(MenuItem *item) override
    {
        // Objects to "paste:" alone, and just while there is no content; any other action is
        // accepted here.
        return item->actionName() != QLatin1String("paste:") || hasContent;
    }
};

std::unique_ptr<Menu> editMenu()
{
    const QVariantMap description{
        {QStringLiteral("title"), QStringLiteral("Edit")},
        {QStringLiteral("name"), QStringLiteral("Edit")},
        {QStringLiteral("items"),
         QVariantList{QVariantMap{{QStringLiteral("title"), QStringLiteral("Paste & Match")},
                                  {QStringLiteral("action"), QStringLiteral("paste:")},
                                  {QStringLiteral("key"), QStringLiteral("v")},
                                  {QStringLiteral("modifiers"), QVariantList{QStringLiteral("command"), QStringLiteral("option")}},
                                  {QStringLiteral("tag"), 4}},
                      QVariantMap{{QStringLiteral("separator"), true}},
                      QVariantMap{{QStringLiteral("title"), QStringLiteral("Nobody answers")},
                                  {QStringLiteral("action"), QStringLiteral("unknown:")}},
                      QVariantMap{{QStringLiteral("title"), QStringLiteral("More")},
                                  {QStringLiteral("submenu"), QVariantMap{{QStringLiteral("title"), QStringLiteral("More")}}}}}}};
    platform::MenuBuilder builder;
    // The caller owns the menu, which outlives the local builder.
    std::unique_ptr<Menu> menu(builder.build(description));
    // The builder must also find the menu under the name in its description. A null result tells
    // the calling test that it did not.
    if (builder.menuNamed(QStringLiteral("Edit")) != menu.get())
        return nullptr;
    return menu;
}

} // namespace

void MenuBuilderTest::buildsItemsSubmenusAndShortcuts()
{
    const auto menu = editMenu();
    QVERIFY(menu);
    // The separator counts as an item, so "Nobody answers" is at index 2 and "More" at index 3.
    QCOMPARE(menu->numberOfItems(), 4);
    MenuItem *paste = menu->itemAtIndex(0);
    QCOMPARE(paste->title(), QStringLiteral("Paste & Match"));
    QCOMPARE(paste->tag(), 4);
    QCOMPARE(paste->keyEquivalentModifierMask(), quint32(platform::ModifierCommand | platform::ModifierOption));
    // Command is Ctrl and Option is Alt on Linux keyboards.
    QCOMPARE(paste->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+V")));
    QVERIFY(menu->itemAtIndex(1)->isSeparator());
    QVERIFY(menu->itemAtIndex(3)->submenu());
    QCOMPARE(menu->itemAtIndex(3)->submenu()->supermenu(), menu.get());
}

void MenuBuilderTest::toleratesWrongTypes()
{
    platform::MenuBuilder builder;
    std::unique_ptr<Menu> menu(builder.build({{QStringLiteral("items"),
                                               QVariantList{QStringLiteral("not an item"),
                                                            QVariantMap{{QStringLiteral("submenu"), QStringLiteral("no")},
                                                                        {QStringLiteral("modifiers"), 3}}}}}));
    // An entry that is not a map still takes its place, which puts the map at index 1. There the
    // text given as a submenu and the number given as modifiers count as absent.
    QCOMPARE(menu->numberOfItems(), 2);
    QVERIFY(!menu->itemAtIndex(1)->submenu());
    QCOMPARE(menu->itemAtIndex(1)->keyEquivalentModifierMask(), 0u);
}

void MenuBuilderTest::validationFollowsTheResponderChain()
{
    const auto menu = editMenu();
    PastingWindow window;
    // The window has to be the key window for the menu to find it as a responder.
    window.makeKeyAndOrderFront();
    menu->update();
    QVERIFY(!menu->itemAtIndex(0)->isEnabled());
    // No responder handles "unknown:", so this item stays disabled without being refused by
    // anyone.
    QVERIFY(!menu->itemAtIndex(2)->isEnabled());
    window.hasContent = true;
    // Enabled states are brought up to date by update(); changing hasContent alone does not tell
    // the menu anything.
    menu->update();
    QVERIFY(menu->itemAtIndex(0)->isEnabled());
    menu->itemAtIndex(0)->trigger();
    QCOMPARE(window.pasted, 1);
    // A shortcut of an item whose responder now refuses it does nothing.
    window.hasContent = false;
    // No update() has run since the content went away, so triggering must ask the responder again
    // rather than rely on the last state.
    menu->itemAtIndex(0)->trigger();
    QCOMPARE(window.pasted, 1);
    // Without a window that answers, nobody does.
    window.close();
    QVERIFY(!platform::Application::shared()->sendAction(QStringLiteral("paste:"), nullptr, nullptr));
}
