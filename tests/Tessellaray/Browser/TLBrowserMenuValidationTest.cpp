/*
 * Checks which browser commands are enabled, which state they show and which title they take, from
 * plain facts without a window. A table row names an action, a tag and a situation; facts() turns
 * the situation into numbers and flags, validate() returns a verdict, and table() compares its
 * three optional parts with the row. An absent part leaves the menu item as it is or, for the
 * enabled part, leaves the decision to the base. Label and rating states need counted selections,
 * which no situation word describes, so labelStates() fills them in by hand.
 */
#include "tests/Tessellaray/Browser/TLBrowserMenuValidationTest.h"

#include "Tessellaray/Source/Browser/TLBrowserMenuValidation.h"

#include <QTest>

namespace {

using State = platform::MenuItem::State;

// A browser of five items, two shown by a filter, nothing selected; each row changes it.
TLBrowserMenuFacts facts(const QString &situation)
{
    // The situation is searched for phrases, so they combine: "one selected file" gives a
    // selection of one and a file. A phrase not listed here changes nothing and gives no warning,
    // so a row has to spell it exactly.
    TLBrowserMenuFacts f;
    f.itemCount = 5;
    f.arrangedCount = 2;
    // The rows for view mode and sorting rely on these two values: tag 2 is the current mode and
    // tag 1 the current criterion.
    f.displayMode = 2;
    f.sortCriterion = 1;
    // Only folder 0 exists and only viewer 1 can open the selection; the refusing rows use folder
    // 4 and viewer 2.
    f.destinationFolderExists = [](int tag) { return tag == 0; };
    f.viewerCanOpenSelection = [](int tag) { return tag == 1; };
    // The parent folder is set for a single item only, as it goes into the title of the siblings
    // command.
    if (situation.contains(QLatin1String("one selected"))) {
        f.selectedCount = 1;
        f.selectedParentFolder = QStringLiteral("Trips");
    }
    if (situation.contains(QLatin1String("two selected")))
        f.selectedCount = 2;
    // The five items stay, which sets a filter without matches apart from an empty browser.
    if (situation.contains(QLatin1String("nothing shown")))
        f.arrangedCount = 0;
    if (situation.contains(QLatin1String("empty"))) {
        f.itemCount = 0;
        f.arrangedCount = 0;
    }
    if (situation.contains(QLatin1String("file")))
        f.hasFile = true;
    if (situation.contains(QLatin1String("encrypted")))
        f.encrypted = true;
    if (situation.contains(QLatin1String("ribbons")))
        f.drawRibbons = true;
    if (situation.contains(QLatin1String("other space")))
        f.onActiveSpace = false;
    return f;
}

} // namespace

void TLBrowserMenuValidationTest::table_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("enabled"); // 1 on, 0 off, -1 left to the base
    QTest::addColumn<int>("state");   // -1 unchanged, else a State
    QTest::addColumn<QString>("title"); // null: unchanged

    // The columns hold plain ints; table() turns the number back into a State.
    const int on = int(State::On);
    const int off = int(State::Off);
    // A null title in a row means that the verdict must not bring one.
    const QString same;
    QTest::newRow("rotate without selection") << "rotateRight:" << 0 << "" << 0 << -1 << same;
    QTest::newRow("rotate with selection") << "rotateRight:" << 0 << "one selected" << 1 << -1 << same;
    QTest::newRow("delete with selection") << "delete:" << 0 << "two selected" << 1 << -1 << same;
    QTest::newRow("slideshow with items shown") << "startSlideshow:" << 0 << "" << 1 << -1 << same;
    QTest::newRow("slideshow with none shown") << "startSlideshow:" << 0 << "nothing shown" << 0 << -1 << same;
    // The counterpart of the slideshow rows: those go by the two items shown, this one by the five
    // in the browser.
    QTest::newRow("shuffle counts every item") << "shuffleItems:" << 0 << "nothing shown" << 1 << -1 << same;
    QTest::newRow("shuffle of an empty browser") << "shuffleItems:" << 0 << "empty" << 0 << -1 << same;
    QTest::newRow("siblings of one item") << "displaySiblings:" << 0 << "one selected" << 1 << -1
                                          << QStringLiteral("Display Items in \"Trips\"");
    // Two items may lie in different folders, so the command is off and names none.
    QTest::newRow("siblings of two items") << "displaySiblings:" << 0 << "two selected" << 0 << -1 << same;
    QTest::newRow("view mode checked") << "handleViewGroup:" << 2 << "" << 1 << on << same;
    // An unchecked mode remains enabled, because it is the one a user can switch to.
    QTest::newRow("view mode unchecked") << "handleViewGroup:" << 3 << "" << 1 << off << same;
    QTest::newRow("move to an existing folder") << "moveFileToFolder:" << 0 << "one selected" << 1 << -1 << same;
    QTest::newRow("move to a missing folder") << "moveFileToFolder:" << 4 << "one selected" << 0 << -1 << same;
    QTest::newRow("move without selection") << "moveFileToFolder:" << 0 << "" << 0 << -1 << same;
    // Nothing is selected here: the browser's own file is enough.
    QTest::newRow("trash the browser file") << "moveFileToTrash:" << 0 << "file" << 1 << -1 << same;
    QTest::newRow("trash nothing") << "moveFileToTrash:" << 0 << "" << 0 << -1 << same;
    QTest::newRow("reveal the selection") << "revealFileInFinder:" << 0 << "one selected" << 1 << -1 << same;
    // The situation offers both a selection and a file, and the command is off all the same.
    QTest::newRow("next file never") << "openNextFile:" << 0 << "one selected file" << 0 << -1 << same;
    QTest::newRow("folder popover never") << "showQuickLookPopover:" << 0 << "one selected" << 0 << -1 << same;
    QTest::newRow("open with a viewer that can") << "openWithApplication:" << 1 << "one selected" << 1 << -1 << same;
    QTest::newRow("open with a viewer that cannot") << "openWithApplication:" << 2 << "one selected" << 0 << -1
                                                    << same;
    QTest::newRow("sort by the current criterion") << "setSorting:" << 1 << "" << 1 << on << same;
    QTest::newRow("sort by another") << "setSorting:" << 5 << "" << 1 << off << same;
    // Tag 0 is disabled and also gets a definite off state, not an absent one.
    QTest::newRow("sort by no criterion") << "setSorting:" << 0 << "" << 0 << off << same;
    // Both protection rows are enabled; only the title tells which way the command will go.
    QTest::newRow("protect") << "togglePasswordProtection:" << 0 << "" << 1 << -1
                             << QStringLiteral("Password-Protect\u2026");
    QTest::newRow("unprotect") << "togglePasswordProtection:" << 0 << "encrypted" << 1 << -1
                               << QStringLiteral("Remove Password Protection\u2026");
    QTest::newRow("window states shown") << "toggleRestoreWindowStates:" << 0 << "ribbons" << 1 << on << same;
    QTest::newRow("window states hidden") << "toggleRestoreWindowStates:" << 0 << "" << 1 << off << same;
    QTest::newRow("find always") << "showFindPanel:" << 0 << "empty" << 1 << -1 << same;
    // An unknown action gives a verdict without an enabled part, which is what -1 asks for.
    QTest::newRow("other commands go to the base") << "performClose:" << 0 << "" << -1 << -1 << same;
    // The active space outranks every other rule: find, on even in an empty browser, is off.
    QTest::newRow("on another space even find is off") << "showFindPanel:" << 0 << "other space" << 0 << -1 << same;
    // Compare the row for the same action above: there the answer is absent, here it is a definite
    // no.
    QTest::newRow("on another space the base is not asked") << "performClose:" << 0 << "other space" << 0 << -1
                                                            << same;
}

void TLBrowserMenuValidationTest::table()
{
    QFETCH(QString, action);
    QFETCH(int, tag);
    QFETCH(QString, situation);
    QFETCH(int, enabled);
    QFETCH(int, state);
    QFETCH(QString, title);

    const TLBrowserMenuVerdict verdict = TLBrowserMenuValidation::validate(action, tag, facts(situation));
    // Absent and false mean different things, so the missing value is tested on its own.
    if (enabled < 0)
        QVERIFY(!verdict.enabled.has_value());
    else
        QCOMPARE(verdict.enabled, std::optional<bool>(enabled == 1));
    if (state < 0)
        QVERIFY(!verdict.state.has_value());
    else
        QCOMPARE(verdict.state, std::optional<State>(State(state)));
    // An absent title becomes a null string and so matches the rows that expect no change.
    QCOMPARE(verdict.title.value_or(QString()), title);
}

// Covers the three check states, which follow from how many of the selected items have the chosen
// value.
void TLBrowserMenuValidationTest::labelStates()
{
    TLBrowserMenuFacts f = facts(QStringLiteral("two selected"));
    // Each of the two selected items adds one label and one rating, so the counts must agree with
    // the "two selected" above.
    f.selectionLabels.add(2);
    f.selectionLabels.add(2);
    f.selectionRatings.add(3);
    f.selectionRatings.add(0);
    // Label 2 is counted twice for two items, so it is on; label 5 is counted for none, so it is
    // off.
    QCOMPARE(TLBrowserMenuValidation::validate(QStringLiteral("setFileLabel:"), 2, f).state, State::On);
    QCOMPARE(TLBrowserMenuValidation::validate(QStringLiteral("setFileLabel:"), 5, f).state, State::Off);
    // Rating 3 belongs to one item of the two, which gives the mixed state. The item stays
    // enabled, so the rating can still be given to both.
    QCOMPARE(TLBrowserMenuValidation::validate(QStringLiteral("setFileRating:"), 3, f).state, State::Mixed);
    QCOMPARE(TLBrowserMenuValidation::validate(QStringLiteral("setFileRating:"), 3, f).enabled, true);
    // Without a selection the label items are off and disabled.
    const TLBrowserMenuVerdict none = TLBrowserMenuValidation::validate(QStringLiteral("setFileLabel:"), 2, facts({}));
    QCOMPARE(none.enabled, false);
    QCOMPARE(none.state, State::Off);
}
