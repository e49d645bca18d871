#pragma once

#include "Tessellaray/Source/Core/TLRecentItemsService.h"

// What the recent items provide to the core: recording closed and opened documents and the
// window states they remember. The store opens when it is first asked, not when this is
// installed. The program installs one at start-up. Main thread only.
class TLRecentItemsServices : public TLRecentItemsService
{
public:
    void addDocumentToRecentItems(platform::Document *document) override;
    void removeDocumentFromRecentItems(platform::Document *document) override;
    void removeOpenDocumentsFromRecentItems() override;
    std::optional<QVariantMap> windowStateForRecentItem(const QUrl &url, const TLFileInfo &info) override;
    void takeLateThumbnail(const QUrl &url, const TLFileInfo &info, const QByteArray &data) override;
};
