/*
 * Connects the application core, which knows documents and window controllers only by their
 * platform types, with the browser classes. New browsers come straight from TLBrowserDocument; the
 * other requests cast what they are given and pass it on.
 */
#include "Tessellaray/Source/Browser/TLBrowserCollaborators.h"

#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

platform::Document *TLBrowserCollaborators::browserDocumentWithFiles(const QVariantList &files,
                                                                     const QString &suggestedName, bool display)
{
    return TLBrowserDocument::browserDocumentWithFiles(files, suggestedName, display);
}

void TLBrowserCollaborators::insertFileItems(platform::Document *browser, const QList<QVariantMap> &files,
                                             qint32 index)
{
    // qobject_cast gives null for a null pointer or another kind of document, and the request is
    // then dropped without a report; setBrowserSorting() does the same with its controller.
    if (auto *document = qobject_cast<TLBrowserDocument *>(browser))
        document->insertFileItems(files, index);
}

void TLBrowserCollaborators::setBrowserSorting(platform::WindowController *controller, qint32 criterion,
                                               bool ascending)
{
    if (auto *browser = qobject_cast<TLBrowserController *>(controller)) {
        browser->setSortCriterion(criterion);
        browser->setSortAscending(ascending);
    }
}
