// How a browser window reaches the files behind its items: the commands of the menus and the
// toolbar, the grid that follows the catalog, and the sheets that tell a command's result.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Predicates/ArrayController.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserFiles.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLRelinkItemsSheetController.h"
#include "Tessellaray/Source/Core/TLService.h"

namespace {

// Passed to the arrangement as a sort criterion, so it has to agree with the numbering used there.
constexpr int fileSizeCriterion = 7;

// Wraps the items in the element type the item controller works with, keeping their order, which
// the comparison in syncContentWithDocument relies on.
QList<platform::KeyValueObject> keyValueObjects(const QList<TLBrowserItemPtr> &items)
{
    QList<platform::KeyValueObject> objects;
    objects.reserve(items.size());
    for (const TLBrowserItemPtr &item : items)
        objects.append(item);
    return objects;
}

} // namespace

// Creates m_files, which the file commands use without checking it, so this must run before any of
// them. The controller is its parent and deletes it.
void TLBrowserController::addFilesActions()
{
    m_files = new TLBrowserFiles(*this, this);
    connect(m_files, &TLBrowserFiles::itemsRemoved, this, [this](const QList<TLBrowserItemPtr> &removed) {
        // The items leave the controller first; the providers, the count and the grid are then
        // brought up to date from what remains.
        m_itemController->removeObjects(keyValueObjects(removed));
        m_display->forgetProvidersOfRemovedItems();
        refreshItemCount();
        reloadItems(std::nullopt);
    });
    // The duplicates are shown as search results, the largest files first.
    connect(m_files, &TLBrowserFiles::duplicatesFound, this, [this] {
        m_arrangement->filterWithSearchPredicate(
            platform::Predicate::comparison(QStringLiteral("duplicate"), platform::Predicate::Operator::Equal, true));
        // Read before the switch to file size, which would overwrite it, and then kept as the
        // saved criterion so that the former order is not lost.
        const int previous = m_arrangement->sortCriterion();
        m_arrangement->setSortCriterion(fileSizeCriterion);
        m_arrangement->setSavedSortCriterion(previous);
    });
    connect(m_files, &TLBrowserFiles::thumbnailsNeeded, this, &TLBrowserController::installThumbnailTaskTimer);
    connect(m_files, &TLBrowserFiles::summary, this, &TLBrowserController::showSummary);

    addActionHandler(TLBrowserAction::deleteItems, [this](QObject *) { m_files->deleteSelection(); });
    addActionHandler(TLBrowserAction::moveFileToTrash, [this](QObject *sender) { moveFileToTrash(sender); });
    addActionHandler(TLBrowserAction::relinkSelection, [this](QObject *sender) { relinkSelection(sender); });
    addActionHandler(TLBrowserAction::displayDuplicates, [this](QObject *) { m_files->findDuplicates(); });
    addActionHandler(TLBrowserAction::updateEligibleItems, [this](QObject *) { m_files->updateEligibleItems(); });
}

void TLBrowserController::syncContentWithDocument()
{
    // Undoing a removal puts items back into the store and redoing it takes them out again;
    // the grid shows what the store holds.
    const TLBrowserDocument *browser = browserDocument();
    // Without a document the list is empty, and the grid is emptied too.
    const QList<platform::KeyValueObject> content = keyValueObjects(browser ? browser->items() : QList<TLBrowserItemPtr>());
    // The lists are compared in order, so a mere change of sequence counts as a difference. Equal
    // content leaves the controller alone and spares the work below.
    if (content == m_itemController->content())
        return;
    m_itemController->setContent(content);
    m_display->forgetProvidersOfRemovedItems();
    refreshItemCount();
}

// With nothing selected the command is aimed at the browser's own file, and a browser that was
// never saved is left alone. With a selection it is aimed at the items' files instead.
void TLBrowserController::moveFileToTrash(QObject *sender)
{
    TLBrowserDocument *browser = browserDocument();
    if (!browser)
        return;
    if (!hasSelection()) {
        if (!browser->fileURL().isEmpty())
            browser->moveFileToTrash(sender);
        return;
    }
    m_files->trashSelection();
}

void TLBrowserController::moveFileToFolder(QObject *sender)
{
    // The sender's tag is the index of the destination folder in the shared service.
    m_files->moveSelectionToFolder(
        TLService<TLDestinationFoldersService>::shared().destinationFolderAtIndex(tagOfSender(sender)));
}

void TLBrowserController::relinkSelection(QObject *)
{
    auto *sheet = TLRelinkItemsSheetController::relinkItemsSheetController().release();
    // After release() the parent owns the sheet, so it goes with the controller if it never ends.
    // Otherwise its ended signal deletes it, through deleteLater because the sheet is still
    // emitting at that moment.
    sheet->setParent(this);
    connect(sheet, &TLRelinkItemsSheetController::ended, sheet, &QObject::deleteLater);
    sheet->runForWindowController(this, [this](const QStringList &volumes) { m_files->relinkSelectionOnVolumes(volumes); });
}

void TLBrowserController::showSummary(const QString &message, const QString &information)
{
    platform::Alert alert;
    alert.alertStyle = platform::Alert::Informational;
    alert.messageText = message;
    alert.informativeText = information;
    // The empty callback means that nothing waits for the answer: the sheet just informs.
    alert.beginSheetModalForWindow(window(), {});
}
