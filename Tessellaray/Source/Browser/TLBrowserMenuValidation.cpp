/*
 * Decides whether a menu command is enabled, checked or retitled by looking up its action in a
 * table of small rule functions. A rule sees only the menu item's tag and the facts gathered
 * beforehand, and builds its verdict with enabled() or checked(). The test for the active space
 * comes before the lookup and so overrides every rule. An action without a row gets a verdict with
 * nothing set.
 */
#include "Tessellaray/Source/Browser/TLBrowserMenuValidation.h"

#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Core/TLActionNames.h"

#include <QCoreApplication>
#include <QHash>

namespace {

using State = platform::MenuItem::State;
using Rule = TLBrowserMenuVerdict (*)(int tag, const TLBrowserMenuFacts &facts);

// State and title stay unset, which leaves the menu item's check mark and text alone.
TLBrowserMenuVerdict enabled(bool on)
{
    TLBrowserMenuVerdict verdict;
    verdict.enabled = on;
    return verdict;
}

// The state is given even when the command is disabled, so a mark left from an earlier selection
// does not stay behind.
TLBrowserMenuVerdict checked(bool on, State state)
{
    TLBrowserMenuVerdict verdict = enabled(on);
    verdict.state = state;
    return verdict;
}

State onOff(bool on)
{
    return on ? State::On : State::Off;
}

// The first argument is the context under which the translations are filed; with another one the
// texts would no longer be found and would show untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("TLBrowserController", text);
}

TLBrowserMenuVerdict hasSelection(int, const TLBrowserMenuFacts &facts)
{
    return enabled(facts.selectedCount > 0);
}

TLBrowserMenuVerdict hasArrangedItems(int, const TLBrowserMenuFacts &facts)
{
    return enabled(facts.arrangedCount > 0);
}

TLBrowserMenuVerdict hasItems(int, const TLBrowserMenuFacts &facts)
{
    return enabled(facts.itemCount > 0);
}

TLBrowserMenuVerdict displaySiblings(int, const TLBrowserMenuFacts &facts)
{
    TLBrowserMenuVerdict verdict = enabled(facts.selectedCount == 1);
    // The title is set only when the folder is known. A window that reuses its menu item must
    // therefore not expect this rule to put a plain title back.
    if (facts.selectedCount == 1 && !facts.selectedParentFolder.isEmpty())
        verdict.title = tr("Display Items in \"%1\"").arg(facts.selectedParentFolder);
    return verdict;
}

TLBrowserMenuVerdict handleViewGroup(int tag, const TLBrowserMenuFacts &facts)
{
    // Works like a group of radio buttons: the one item whose tag equals the current mode is
    // marked.
    return checked(true, onOff(tag == facts.displayMode));
}

TLBrowserMenuVerdict moveFileToFolder(int tag, const TLBrowserMenuFacts &facts)
{
    // The function is tested before it is called, because calling an empty std::function throws.
    return enabled(facts.selectedCount > 0 && facts.destinationFolderExists && facts.destinationFolderExists(tag));
}

// Without a selection these act on the browser file itself.
TLBrowserMenuVerdict selectionOrFile(int, const TLBrowserMenuFacts &facts)
{
    return enabled(facts.selectedCount > 0 || facts.hasFile);
}

TLBrowserMenuVerdict never(int, const TLBrowserMenuFacts &)
{
    return enabled(false);
}

TLBrowserMenuVerdict openWithApplication(int tag, const TLBrowserMenuFacts &facts)
{
    return enabled(facts.selectedCount > 0 && facts.viewerCanOpenSelection && facts.viewerCanOpenSelection(tag));
}

TLBrowserMenuVerdict setFileLabel(int tag, const TLBrowserMenuFacts &facts)
{
    // With nothing selected the command is disabled, and a label count of 0 shows it unmarked.
    return checked(facts.selectedCount > 0,
                   TLBrowserMenuValidation::stateForCount(facts.selectionLabels.countForObject(tag),
                                                          facts.selectedCount));
}

TLBrowserMenuVerdict setFileRating(int tag, const TLBrowserMenuFacts &facts)
{
    return checked(facts.selectedCount > 0,
                   TLBrowserMenuValidation::stateForCount(facts.selectionRatings.countForObject(tag),
                                                          facts.selectedCount));
}

TLBrowserMenuVerdict setSorting(int tag, const TLBrowserMenuFacts &facts)
{
    // An item with tag 0 stays disabled whatever the current criterion is.
    return checked(tag != 0, onOff(tag == facts.sortCriterion));
}

TLBrowserMenuVerdict always(int, const TLBrowserMenuFacts &)
{
    return enabled(true);
}

TLBrowserMenuVerdict togglePasswordProtection(int, const TLBrowserMenuFacts &facts)
{
    TLBrowserMenuVerdict verdict = enabled(true);
    // Both cases set a title, since the same menu item has to change back when the protection
    // does.
    verdict.title = facts.encrypted ? tr("Remove Password Protection…") : tr("Password-Protect…");
    return verdict;
}

TLBrowserMenuVerdict toggleRestoreWindowStates(int, const TLBrowserMenuFacts &facts)
{
    return checked(true, onOff(facts.drawRibbons));
}

const QHash<QString, Rule> &rules()
{
    // Built at the first call rather than at program start, so it does not depend on the order in
    // which the globals of different files are set up. An action must appear once only: a hash
    // keeps a single rule for a key.
    static const QHash<QString, Rule> table = {
        {TLBrowserAction::applyKeywordToSelection, hasSelection},
        {TLBrowserAction::deleteItems, hasSelection},
        {TLBrowserAction::flipHorizontal, hasSelection},
        {TLBrowserAction::flipVertical, hasSelection},
        {TLBrowserAction::openSelection, hasSelection},
        {TLBrowserAction::relinkSelection, hasSelection},
        {TLBrowserAction::removeTransformations, hasSelection},
        {TLBrowserAction::rotateLeft, hasSelection},
        {TLBrowserAction::rotateRight, hasSelection},
        {TLBrowserAction::setSelectionNotes, hasSelection},
        {TLBrowserAction::createContactSheet, hasArrangedItems},
        {TLBrowserAction::displayDuplicates, hasArrangedItems},
        {TLBrowserAction::startSlideshow, hasArrangedItems},
        {TLBrowserAction::updateEligibleItems, hasArrangedItems},
        {TLBrowserAction::shuffleItems, hasItems},
        {TLBrowserAction::displaySiblings, displaySiblings},
        {TLBrowserAction::handleViewGroup, handleViewGroup},
        {TLAction::moveFileToFolder, moveFileToFolder},
        {TLBrowserAction::moveFileToTrash, selectionOrFile},
        {TLBrowserAction::revealFileInFinder, selectionOrFile},
        {TLAction::openNextFile, never},
        {TLAction::openParentFolder, never},
        {TLAction::openPreviousFile, never},
        {TLAction::showQuickLookPopover, never},
        {TLAction::slideshowWithParentFolder, never},
        {TLBrowserAction::openWithApplication, openWithApplication},
        {TLAction::setFileLabel, setFileLabel},
        {TLAction::setFileRating, setFileRating},
        {TLBrowserAction::setSorting, setSorting},
        {TLBrowserAction::showFindPanel, always},
        {TLBrowserAction::togglePasswordProtection, togglePasswordProtection},
        {TLAction::toggleRestoreWindowStates, toggleRestoreWindowStates},
    };
    return table;
}

} // namespace

TLBrowserMenuVerdict TLBrowserMenuValidation::validate(const QString &action, int tag, const TLBrowserMenuFacts &facts)
{
    // Disabled outright, unlike an unknown action, whose unset answer passes the decision on.
    if (!facts.onActiveSpace)
        return enabled(false);
    const auto rule = rules().constFind(action);
    if (rule == rules().constEnd())
        return {};
    return (*rule)(tag, facts);
}

platform::MenuItem::State TLBrowserMenuValidation::stateForCount(quint64 count, qsizetype selectedCount)
{
    // Zero must be tested first: with an empty selection count and selectedCount are both 0, and
    // the comparison below would answer On. With three items selected, a count of 0 gives Off, 2
    // gives Mixed and 3 gives On.
    if (count == 0)
        return State::Off;
    return count == quint64(selectedCount) ? State::On : State::Mixed;
}
