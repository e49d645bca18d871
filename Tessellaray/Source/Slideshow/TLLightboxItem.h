#pragma once

#include "Platform/Predicates/KeyValueCoding.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <QPointer>

#include <memory>

class DocumentConforming;

namespace platform {
class Document;
class Window;
class WindowController;
}

// One open document in the lightbox: the grid shows the document's own thumbnail, its label,
// rating and movie length, and marks a movie that is playing; there are no names. The item does
// not keep the document alive: the lightbox drops it when the document's window closes.
//
// Keys for the lightbox's filter: "displayName" and "path".
//
// Main thread only.
class TLLightboxItem : public platform::KeyValueCoding, public TLThumbnailProviding
{
public:
    static std::shared_ptr<TLLightboxItem> lightboxItemWithDocument(platform::Document *document);
    explicit TLLightboxItem(platform::Document *document);
    ~TLLightboxItem() override;

    // Null once the document is gone.
    platform::Document *document() const { return m_document; }
    DocumentConforming *conformingDocument() const;
    // The window of the document's first window controller: the one that comes to the front.
    platform::Window *window() const;

    QVariant valueForKey(const QString &key) const override;

    bool available() const override { return true; }
    TLScalableImage badgeImage() const override { return {}; }
    // The movie's length; empty for other documents.
    QString durationString() const override;
    bool hasRestorableState() const override { return false; }
    TLScalableImage icon() const override;
    QString infoString() const override { return {}; }
    int label() const override;
    TLMetadataProviders metadataProviders() const override { return {}; }
    QString name() const override { return {}; }
    // The white play triangle while the document's window plays its movie.
    TLScalableImage overlayImage() const override;
    int rating() const override;
    TLThumbnail *thumbnail() const override;
    QString toolTipString() const override;

private:
    platform::WindowController *firstWindowController() const;

    QPointer<platform::Document> m_document;
};
