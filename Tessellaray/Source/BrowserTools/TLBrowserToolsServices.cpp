/*
 * Gives the libraries below access to browsers and their tools through general types: callers hand
 * in platform documents, window controllers and widgets, and qobject_cast finds the browser class
 * here. In the methods that cast, a null pointer or an object of another class makes the call do
 * nothing or answer with an empty or false result. Panels and sheets are reached through their own
 * controllers' accessor functions, so the accessory widget is the sole state kept here. Its
 * options go in when it is made and are read back from the widget the caller passes in.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"

#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersPanelController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserContactSheetController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserItemInfoSheetController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintOperation.h"
#include "Tessellaray/Source/BrowserTools/TLCriteriaView.h"
#include "Tessellaray/Source/BrowserTools/TLSnapshot.h"

TLBrowserToolsServices::TLBrowserToolsServices() = default;

TLBrowserToolsServices::~TLBrowserToolsServices()
{
    // The accessory may already have been destroyed together with a parent widget; the QPointer is
    // then null, and deleting null does nothing.
    delete m_accessory.data();
}

void TLBrowserToolsServices::runBrowseFoldersPanel(const QStringList &folders, const QStringList &files)
{
    TLBrowseFoldersPanelController::browseFoldersPanelController()->runWithFolders(folders, files);
}

void TLBrowserToolsServices::runBrowseFoldersPanelForBrowser(const QStringList &folders,
                                                             const QStringList &files,
                                                             platform::WindowController *browser,
                                                             qint32 index)
{
    TLBrowseFoldersPanelController::browseFoldersPanelController()->runWithFolders(folders, files, browser,
                                                                                   index);
}

void TLBrowserToolsServices::prepareBrowserThumbnails()
{
    TLBrowserThumbnailPipeline::startSharedServices();
}

platform::Document *TLBrowserToolsServices::browserDocumentWithFiles(const QVariantList &files,
                                                                     const QString &suggestedName,
                                                                     bool display)
{
    return TLBrowserDocument::browserDocumentWithFiles(files, suggestedName, display);
}

platform::Document *TLBrowserToolsServices::browserDocumentWithLegacyFile(const QUrl &url,
                                                                          platform::Error *error)
{
    return TLBrowserDocument::browserDocumentWithLegacyFile(url, error);
}

void TLBrowserToolsServices::insertFileItems(platform::Document *browser, const QList<QVariantMap> &files,
                                             qint32 index)
{
    // Through the browser's window when it has one, which takes the index as a position of its
    // grid and shows the new items.
    auto *document = qobject_cast<TLBrowserDocument *>(browser);
    if (!document)
        return;
    for (platform::WindowController *controller : document->windowControllers()) {
        if (auto *window = qobject_cast<TLBrowserController *>(controller)) {
            // The first browser window found takes the whole insertion, and the return keeps the
            // document's own insertion below from adding the same files again.
            window->dragAndDrop()->insertFileItems(files, index);
            return;
        }
    }
    // Reached when none of the document's windows is a browser window; the index is then handed to
    // the document unchanged.
    document->insertFileItems(files, index);
}

QWidget *TLBrowserToolsServices::browseFoldersAccessoryView(const QVariantMap &options)
{
    // The former accessory goes before its successor is made, so a plain pointer kept from an
    // earlier call must not be used after this one.
    delete m_accessory.data();
    m_accessory = new TLBrowseFoldersViewController(6);
    m_accessory->setOptionsWithPersistentOptions(options);
    return m_accessory;
}

QVariantMap TLBrowserToolsServices::browseFoldersAccessoryOptions(QWidget *view)
{
    // Reads the view handed in, not m_accessory, so the answer belongs to the widget the caller
    // names.
    const auto *accessory = qobject_cast<TLBrowseFoldersViewController *>(view);
    return accessory ? accessory->persistentOptions() : QVariantMap();
}

void TLBrowserToolsServices::setBrowserSorting(platform::WindowController *controller, qint32 criterion,
                                               bool ascending)
{
    if (auto *browser = qobject_cast<TLBrowserController *>(controller)) {
        browser->arrangement()->setSortCriterion(criterion);
        browser->arrangement()->setSortAscending(ascending);
    }
}

void TLBrowserToolsServices::runBrowserContactSheet(TLDocumentWindowController *browserController)
{
    if (auto *controller = qobject_cast<TLBrowserController *>(browserController))
        TLBrowserContactSheetController::browserContactSheetController()->runForBrowserController(controller);
}

void TLBrowserToolsServices::printBrowserDocument(platform::Document *browser)
{
    if (auto *document = qobject_cast<TLBrowserDocument *>(browser)) {
        // The operation lives on the stack and is destroyed at the end of this block, so nothing
        // may refer to it once run() has returned.
        TLBrowserPrintOperation operation(document);
        operation.run();
    }
}

void TLBrowserToolsServices::runBrowserItemInfoSheet(platform::WindowController *browser,
                                                     const QString &notes)
{
    // The selection is read at the moment of the call and goes to the sheet together with the
    // notes.
    if (auto *controller = qobject_cast<TLBrowserController *>(browser))
        TLBrowserItemInfoSheetController::browserItemInfoSheetController()->runForBrowserController(
            controller, controller->selectedItems(), notes);
}

TLSearchCriteriaEditor *TLBrowserToolsServices::makeSearchCriteriaEditor(QWidget *parent)
{
    return new TLCriteriaView(parent);
}

bool TLBrowserToolsServices::canFilterWithSearchPredicate(const platform::WindowController *controller) const
{
    // The cast pointer becomes the answer: true for just those controllers on which
    // filterWithSearchPredicate acts.
    return qobject_cast<const TLBrowserController *>(controller);
}

void TLBrowserToolsServices::filterWithSearchPredicate(platform::WindowController *controller,
                                                       const platform::Predicate &predicate)
{
    if (auto *browser = qobject_cast<TLBrowserController *>(controller))
        browser->arrangement()->filterWithSearchPredicate(predicate);
}

bool TLBrowserToolsServices::canTakeSnapshot() const
{
    return TLSnapshot::canTakeSnapshot();
}

void TLBrowserToolsServices::takeSnapshot()
{
    TLSnapshot::takeSnapshot();
}
