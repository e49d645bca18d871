// The browser window's commands that open what it lists or hand it on: opening the selection
// here or in an external viewer, showing a file in the file manager, adding files, selecting
// all or none, the slideshow, the contact sheet and the password protection.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Types/FileTypeIcon.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"
#include "Tessellaray/Source/Browser/TLBrowserFiles.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLMissingItemsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QFileInfo>
#include <QImage>
#include <QTimer>

void TLBrowserController::openSelection(QObject *)
{
    TLApplication *app = TLApplication::sharedApplication();
    if (app && app->fullscreen()) {
        // Back to the desktop first; the documents open once the full-screen window has left.
        app->switchToMainSpace();
        // The timer is bound to this controller, so nothing runs if the window's controller is
        // destroyed within the 500 milliseconds. The selection is read when the timer fires, not
        // when the command was given.
        QTimer::singleShot(500, this, [this] { openSelectionWithViewer(thisApplication); });
        return;
    }
    openSelectionWithViewer(thisApplication);
}

// The sender's tag carries the index of the viewer, and thisApplication is told apart from the
// external viewers further down. Unlike openSelection, this path does not leave full screen first.
void TLBrowserController::openWithApplication(QObject *sender)
{
    openSelectionWithViewer(qint32(tagOfSender(sender)));
}

// Works in two passes over one copy of the selection. The first collects the items whose file
// cannot be resolved and lets the user cancel before anything has opened; the second opens what
// can be found, in this application or through the external viewer at the given index.
void TLBrowserController::openSelectionWithViewer(qint32 viewer)
{
    // Read once before the loop, so that all documents of one command are treated alike.
    const bool restore = restoreWindowStates();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    TLExternalViewerController *viewers = TLExternalViewerController::sharedInstance();

    QList<QVariantMap> missing;
    for (const TLBrowserItemPtr &item : selected) {
        if (!m_files->resolvedPathOfItem(*item).isEmpty())
            continue;
        // The panel gets a picture for each missing item. An item without a thumbnail, or with one
        // that yields a null image, is shown with the generic document icon at 128 by 128.
        const QImage thumbnail = item->thumbnail() ? item->thumbnail()->NSImageRepresentation() : QImage();
        missing.append({{QStringLiteral("name"), item->name()},
                        {QStringLiteral("volume"), item->volumeName()},
                        {QStringLiteral("thumbnail"),
                         thumbnail.isNull()
                             ? platform::FileTypeIcon::genericDocumentIcon().pixmap(QSize(128, 128)).toImage()
                             : thumbnail}});
    }
    // The panel appears only when something is missing. Cancel gives up the whole command,
    // including the items whose files were found; any other answer goes on with the full
    // selection.
    if (!missing.isEmpty() && TLMissingItemsPanelController::runWithItems(missing) == TLMissingItemsPanelController::Cancel)
        return;

    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // Must be paired with endMessageGrouping after the loop. A failing item therefore leaves the
    // loop body with continue; a return in there would leave the group open.
    log->beginMessageGrouping();
    bool notFound = false;
    // The last selected first, so the first selected ends up in front.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        const TLBrowserItemPtr &item = *it;
        // Resolved again instead of reusing the result of the first pass, so what counts is where
        // the file is after the panel has closed. With three items selected and one still missing,
        // the other two open and the alert follows at the end.
        const QString path = m_files->resolvedPathOfItem(*item);
        if (path.isEmpty()) {
            notFound = true;
            continue;
        }
        if (viewer != thisApplication) {
            // A viewer that does not take the item's kind passes it over.
            if (viewers->viewerAtIndexCanOpenType(viewer, item->type()))
                viewers->openFileWithViewerAtIndexReportingFailure(viewer, path);
            continue;
        }
        platform::Error error;
        TLDocumentController *documents = TLDocumentController::sharedDocumentController();
        platform::Document *document = documents->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
        if (!document) {
            // An open that fails without an error description leaves no log entry. In both cases
            // the loop goes on with the next item.
            if (!error.isNull())
                log->addEntry(error.localizedDescription(), true);
            continue;
        }
        // The item's state is the whole truth: the picture's own orientation is not applied
        // on top of it.
        if (auto *image = qobject_cast<TLImageDocument *>(document))
            image->setPreservesEmbeddedOrientation(false);
        documents->addDocument(document);
        document->makeWindowControllers();
        // The stored state needs the window controllers made just above, and it is applied before
        // showWindows so that the window does not first appear in its default state and then jump.
        // Controllers of another class are passed over.
        if (restore && item->hasRestorableState()) {
            for (platform::WindowController *controller : document->windowControllers())
                if (auto *shown = qobject_cast<TLDocumentWindowController *>(controller))
                    shown->applyWindowState(item->windowState());
        }
        document->showWindows();
    }
    log->endMessageGrouping();

    // One alert for the whole run, however many items were missing, and after the found ones have
    // opened.
    if (notFound) {
        platform::Alert alert;
        alert.messageText = tr("Not found");
        alert.informativeText =
            tr("One or more items could not be opened because the files they reference could not be found.");
        alert.runModal();
    }
}

// What is shown depends on the selection: one item shows its file, no item shows the browser's own
// document file, and several items do nothing.
void TLBrowserController::revealFileInFinder(QObject *sender)
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (selected.size() > 1)
        return;
    if (selected.size() == 1) {
        const QString path = m_files->resolvedPathOfItem(*selected.first());
        // An unresolved path beeps without asking the file manager; a path the file manager fails
        // to show beeps as well.
        if (path.isEmpty() || !platform::FileManager::revealFile(path))
            beep();
        return;
    }
    // A browser that has not been saved has an empty file URL, and then the command does nothing.
    if (TLBrowserDocument *browser = browserDocument(); browser && !browser->fileURL().isEmpty())
        browser->revealFileInFinder(sender);
}

void TLBrowserController::addFiles(QObject *)
{
    // The sheet answers after this method has returned, so the callback holds a shared copy of the
    // panel to read its paths. The controller is held through a QPointer instead, since the window
    // may be gone by then.
    auto panel = std::make_shared<platform::OpenPanel>();
    panel->allowsMultipleSelection = true;
    panel->canChooseDirectories = true;
    panel->prompt = tr("Add");
    QPointer<TLBrowserController> self(this);
    panel->beginSheetModalForWindow(window(), [self, panel](int response) {
        // Through the controller: it sorts folders from files and places them after the last
        // arranged item.
        if (self && response == platform::SavePanel::OK)
            self->dragAndDrop()->insertFilesAtPaths(panel->paths(), -1);
    });
}

void TLBrowserController::selectAll(QObject *)
{
    platform::IndexSet all;
    // The indexes count arranged objects, so items hidden by a filter are not selected. With 5
    // arranged items the range covers indexes 0 to 4; with none the set stays empty and the
    // selection is cleared.
    const auto count = quint64(m_itemController->arrangedObjects().size());
    if (count > 0)
        all.addIndexesInRange(0, count);
    m_itemController->setSelectionIndexes(all);
}

void TLBrowserController::selectNone(QObject *)
{
    m_itemController->setSelectionIndexes(platform::IndexSet());
}

void TLBrowserController::startSlideshow(QObject *)
{
    TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    // One slideshow runs at a time across all browsers, because the service is shared.
    if (slideshows.isSlideshowRunning()) {
        beep();
        return;
    }
    bool available = false;
    // The assignment inside the condition is intended: the search stops at the first arranged item
    // whose file can be resolved. An empty browser leaves the flag false and ends in the same
    // alert as one whose files are all missing.
    for (const TLBrowserItemPtr &item : arrangedItems())
        if ((available = !m_files->resolvedPathOfItem(*item).isEmpty()))
            break;
    if (!available) {
        const platform::Error error = TLError::errorWithType(TLError::SlideshowNoAvailableItems);
        platform::Alert alert;
        alert.messageText = error.localizedDescription();
        alert.beginSheetModalForWindow(window(), [](int) {});
        return;
    }
    // The browser as a whole is handed over, not its selection.
    slideshows.runSlideshowWithBrowsers({browserDocument()});
}

void TLBrowserController::createContactSheet(QObject *)
{
    if (!arrangedItems().isEmpty())
        TLService<TLBrowserService>::shared().runBrowserContactSheet(this);
}

// The direction follows from the document's present state: an encrypted browser is asked for its
// password and decrypted, any other is asked for a new password and encrypted.
void TLBrowserController::togglePasswordProtection(QObject *)
{
    TLBrowserDocument *browser = browserDocument();
    if (!browser)
        return;
    // The callbacks run after this method has returned, so they watch the document through a
    // QPointer and do nothing to it if it has been closed meanwhile.
    QPointer<TLBrowserDocument> document(browser);
    // The panel lives until its run has ended.
    TLPasswordPanelController *panel = TLPasswordPanelController::passwordPanelController().release();
    if (browser->encrypted()) {
        panel->runForWindow(
            window(), tr("Enter password to remove password protection from this browser."), 1, 2,
            [document](const QString &password) {
                // The entered password is checked against the hash in the document's keyring. A
                // closed document or a missing keyring counts as a wrong password.
                return document && document->keyring() &&
                       TLSecurity::verifyPassword(password,
                                                  document->keyring()->value(QStringLiteral("passwordHash")).toByteArray());
            },
            [document, panel](const std::optional<QStringList> &passwords, bool) {
                // No list, or an empty one, leaves the document encrypted. The panel is deleted
                // either way, since release() above left no other owner.
                if (document && passwords && !passwords->isEmpty()) {
                    document->unencryptWithPassword(passwords->last());
                    document->setPasswordToSave(QString());
                }
                panel->deleteLater();
            });
        return;
    }
    // The check callback is left empty here: a new password has no stored hash to be compared
    // with.
    panel->runForWindow(
        window(),
        tr("Enter a new password to secure this browser. If you forget this password you will not be able to "
           "access the browser's contents."),
        2, TLPreferences::boolForKey(SaveBrowserPasswordsInKeychain) ? 1 : 0, {},
        [document, panel](const std::optional<QStringList> &passwords, bool keychain) {
            if (document && passwords && !passwords->isEmpty()) {
                const QString password = passwords->last();
                document->encryptWithPassword(password);
                if (keychain) {
                    // The keychain entry is filed under the store's UUID. While the document has
                    // none, the password is handed to the document through setPasswordToSave
                    // instead; the decrypting branch clears that again.
                    if (!document->storeUUID().isEmpty())
                        TLSecurity::savePassword(password, document->storeUUID(), document->displayName());
                    else
                        document->setPasswordToSave(password);
                }
            }
            TLPreferences::setBool(passwords && keychain, SaveBrowserPasswordsInKeychain);
            panel->deleteLater();
        });
}
