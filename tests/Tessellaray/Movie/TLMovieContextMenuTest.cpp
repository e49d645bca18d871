/*
 * Asks a movie context menu for its menu under combinations of file, picture and length, and
 * compares the action names in the resulting tree with the groups each flag should bring. The tree
 * is flattened into one list, so a command counts wherever it sits. A second test follows the
 * lifetime of the menus, where asking for the next one destroys the one before.
 */
#include "tests/Tessellaray/Movie/TLMovieContextMenuTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieContextMenu.h"

#include <QPointer>
#include <QTest>

namespace {

// The actions of the menu's tree, depth first, with "-" for separators.
QStringList actionsOf(const platform::Menu *menu)
{
    // A submenu adds its own actions in its place and not an entry for itself, so the list shows
    // no nesting.
    QStringList actions;
    for (platform::MenuItem *item : menu->items()) {
        if (item->isSeparator())
            actions << QStringLiteral("-");
        else if (item->submenu())
            actions << actionsOf(item->submenu());
        else
            actions << item->actionName();
    }
    return actions;
}

// No separator at an end of a menu or next to another, in the menu or its submenus.
bool separatorsStandBetweenItems(const platform::Menu *menu)
{
    const QList<platform::MenuItem *> items = menu->items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A menu holding a single separator fails too, since index 0 is an end. At any other index
        // the left neighbour exists, so items[i - 1] stays in range.
        const bool atEnd = i == 0 || i == items.size() - 1;
        if (items[i]->isSeparator() && (atEnd || items[i - 1]->isSeparator()))
            return false;
        if (items[i]->submenu() && !separatorsStandBetweenItems(items[i]->submenu()))
            return false;
    }
    return true;
}

const QStringList fileActions{TLAction::setFileLabel, TLAction::setFileRating, TLAction::revealFileInFinder};
const QStringList pictureActions{
    TLMovieAction::makeFullSize,   TLMovieAction::makeBigger,   TLMovieAction::makeSmaller,
    TLMovieAction::fillScreen,     TLMovieAction::rotateLeft,   TLMovieAction::rotateRight,
    TLMovieAction::flipHorizontal, TLMovieAction::flipVertical, TLMovieAction::removeTransformations};
const QStringList lengthActions{TLMovieAction::toggleLoop, TLMovieAction::togglePlaySelectionOnly,
                                TLMovieAction::setTimeAndSelection};

} // namespace

void TLMovieContextMenuTest::leavesOutWhatTheMovieDoesNotHave_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<bool>("hasDuration");
    // Bit 0 is the file, bit 1 the picture and bit 2 the length: 5 is binary 101, a movie with a
    // file and a length but no picture.
    for (int bits = 0; bits < 8; ++bits)
        QTest::addRow("file %d picture %d length %d", bits & 1, (bits >> 1) & 1, (bits >> 2) & 1)
            << bool(bits & 1) << bool(bits & 2) << bool(bits & 4);
}

void TLMovieContextMenuTest::leavesOutWhatTheMovieDoesNotHave()
{
    QFETCH(bool, hasFile);
    QFETCH(bool, hasVideo);
    QFETCH(bool, hasDuration);
    TLMovieContextMenu contextMenu;
    const platform::Menu *menu = contextMenu.shown(hasFile, hasVideo, hasDuration);
    QVERIFY(menu);
    const QStringList actions = actionsOf(menu);
    // Play and the controls are always there.
    QVERIFY(actions.contains(TLMovieAction::togglePlay));
    QVERIFY(actions.contains(TLMovieAction::toggleMovieController));
    // Comparing with == checks both ways: a group must be there whole when its flag is set and be
    // missing whole when it is not.
    for (const auto &[group, offered] : {std::pair{fileActions, hasFile}, std::pair{pictureActions, hasVideo},
                                         std::pair{lengthActions, hasDuration}}) {
        for (const QString &action : group)
            QVERIFY2(actions.contains(action) == offered, qPrintable(action));
    }
    QVERIFY2(separatorsStandBetweenItems(menu), qPrintable(actions.join(QLatin1Char(' '))));
}

void TLMovieContextMenuTest::eachMenuLivesUntilTheNext()
{
    TLMovieContextMenu contextMenu;
    // QPointer turns null when its object is destroyed, which is how the test sees the end of a
    // menu it does not own.
    const QPointer<platform::Menu> first = contextMenu.shown(true, true, true);
    QVERIFY(first);
    // The next one is whole again after a menu that left things out.
    contextMenu.shown(false, false, false);
    QVERIFY(!first);
    const QPointer<platform::Menu> whole = contextMenu.shown(true, true, true);
    QVERIFY(whole);
    QCOMPARE(actionsOf(whole).size(), actionsOf(contextMenu.shown(true, true, true)).size());
    QVERIFY(!whole);
}
