#include "Tessellaray/Source/BrowserTools/TLBrowserToolsCollaborators.h"

#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersPanelController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"

#include <limits>

TLBrowserToolsCollaborators::TLBrowserToolsCollaborators() = default;

TLBrowserToolsCollaborators::~TLBrowserToolsCollaborators()
{
    delete m_accessory.data();
}

void TLBrowserToolsCollaborators::runBrowseFoldersPanel(const QStringList &folders, const QStringList &files)
{
    TLBrowseFoldersPanelController::browseFoldersPanelController()->runWithFolders(folders, files);
}

platform::Document *TLBrowserToolsCollaborators::browserDocumentWithFiles(const QVariantList &files,
                                                                          const QString &suggestedName, bool display)
{
    return TLBrowserDocument::browserDocumentWithFiles(files, suggestedName, display);
}

void TLBrowserToolsCollaborators::insertFileItems(platform::Document *browser, const QList<QVariantMap> &files,
                                                  qint32 index)
{
    if (auto *document = qobject_cast<TLBrowserDocument *>(browser))
        document->insertFileItems(files, index);
}

QWidget *TLBrowserToolsCollaborators::browseFoldersAccessoryView(const QVariantMap &options)
{
    delete m_accessory.data();
    m_accessory = new TLBrowseFoldersViewController(6);
    m_accessory->setOptionsWithPersistentOptions(options);
    return m_accessory;
}

QVariantMap TLBrowserToolsCollaborators::browseFoldersAccessoryOptions(QWidget *view)
{
    const auto *accessory = qobject_cast<TLBrowseFoldersViewController *>(view);
    return accessory ? accessory->persistentOptions() : QVariantMap();
}

void TLBrowserToolsCollaborators::setBrowserSorting(platform::WindowController *controller, qint32 criterion,
                                                    bool ascending)
{
    if (auto *browser = qobject_cast<TLBrowserController *>(controller)) {
        browser->setSortCriterion(criterion);
        browser->setSortAscending(ascending);
    }
}

QString TLBrowserToolsCollaborators::externalViewerAtIndex(quint32 index)
{
    return index > quint32(std::numeric_limits<qint32>::max())
               ? QString()
               : TLExternalViewerController::sharedInstance()->viewerURLAtIndex(qint32(index));
}

bool TLBrowserToolsCollaborators::externalViewerCanOpenType(quint32 index, const QString &type)
{
    return index <= quint32(std::numeric_limits<qint32>::max()) &&
           TLExternalViewerController::sharedInstance()->viewerAtIndexCanOpenType(qint32(index), type);
}
