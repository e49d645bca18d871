/*
 * Each call goes straight to the one shared TLRecentItemsController, and its result comes back
 * unchanged. The controller is fetched inside every call and not kept in a member, so an object of
 * this class holds no state of its own and creating one does not touch the controller.
 */
#include "Tessellaray/Source/RecentItems/TLRecentItemsServices.h"

#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

void TLRecentItemsServices::addDocumentToRecentItems(platform::Document *document)
{
    TLRecentItemsController::sharedInstance()->addDocument(document);
}

void TLRecentItemsServices::removeDocumentFromRecentItems(platform::Document *document)
{
    TLRecentItemsController::sharedInstance()->removeDocument(document);
}

void TLRecentItemsServices::removeOpenDocumentsFromRecentItems()
{
    TLRecentItemsController::sharedInstance()->removeOpenDocuments();
}

std::optional<QVariantMap> TLRecentItemsServices::windowStateForRecentItem(const QUrl &url, const TLFileInfo &info)
{
    return TLRecentItemsController::sharedInstance()->windowStateForItemWithURL(url, info);
}

void TLRecentItemsServices::takeLateThumbnail(const QUrl &url, const TLFileInfo &info, const QByteArray &data)
{
    TLRecentItemsController::sharedInstance()->takeLateThumbnail(url, info, data);
}
