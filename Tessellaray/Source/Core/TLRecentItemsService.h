#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

class QUrl;
class TLFileInfo;

namespace platform {
class Document;
} // namespace platform

// The recent items as the document controller and the application reach them: a closed
// document goes into them, an opened one leaves them, and a file opened again gets back the
// window state it had. The recent items provide it.
class TLRecentItemsService
{
public:
    static constexpr const char *serviceName = "recent items";

    virtual ~TLRecentItemsService();

    // A closed document becomes the newest item; an opened one loses its item.
    virtual void addDocumentToRecentItems(platform::Document *document) = 0;
    virtual void removeDocumentFromRecentItems(platform::Document *document) = 0;
    // Drops the items of the documents that window restoration reopened.
    virtual void removeOpenDocumentsFromRecentItems() = 0;
    // The window state remembered for a file that was open before, or none.
    virtual std::optional<QVariantMap> windowStateForRecentItem(const QUrl &url, const TLFileInfo &info) = 0;
    // A thumbnail (encoded picture data) that was still being made when its document closed:
    // the item of that file takes it, unless it has one.
    virtual void takeLateThumbnail(const QUrl &url, const TLFileInfo &info, const QByteArray &data) = 0;
};
