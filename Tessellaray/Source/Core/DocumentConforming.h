#pragma once

#include "Tessellaray/Source/Core/TLFileInfo.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QObject;
class TLThumbnail;

// What every document the program shows has besides its content: image and movie documents
// (through their common base) and browser documents answer it. The window controllers, the
// recent items, the slideshow and the lightbox read documents through it, so they need not
// know which kind of document they hold.
//
// Documents are platform::Document objects; ask for this side of one with
// dynamic_cast<DocumentConforming *>.
class DocumentConforming
{
public:
    virtual ~DocumentConforming() = default;

    // Moves the file to the Trash and closes the document; beeps when it cannot.
    virtual void moveFileToTrash(QObject *sender) = 0;
    // Shows the file selected in the file manager; beeps without a file.
    virtual void revealFileInFinder(QObject *sender) = 0;
    virtual void updateThumbnail() = 0;

    // Whether the document goes into the recent items when it closes.
    virtual bool addToOpenRecentList() const = 0;
    virtual void setAddToOpenRecentList(bool add) = 0;
    // Issued by the document controller when the document was made; never 0.
    virtual qint32 documentID() const = 0;
    virtual TLFileInfo fileInfo() const = 0;
    virtual void setFileInfo(const TLFileInfo &info) = 0;
    // The serialized window state of the document's window (binary property list); null when
    // none is known yet.
    virtual QByteArray lastWindowState() = 0;
    virtual void setLastWindowState(const QByteArray &state) = 0;
    virtual QVariantMap metadata() const = 0;
    virtual bool shouldDisplayInSlideshow() const = 0;
    // The name shown while the document has no file.
    virtual QString suggestedName() const = 0;
    virtual void setSuggestedName(const QString &name) = 0;
    // Owned by the document; never null.
    virtual TLThumbnail *thumbnail() const = 0;
    virtual void setThumbnail(std::unique_ptr<TLThumbnail> thumbnail) = 0;
    // The thumbnail as the sender of notifications about it, for code that cannot see its class.
    virtual QObject *thumbnailObject() const = 0;

    // Whether the document's contents are protected by a password of its own: then nothing
    // derived from them (pictures, names, counts, search words) may be kept anywhere that
    // password does not protect.
    virtual bool protectsContents() const { return false; }

    // Answered by some kinds of documents only: empty when a document has no such value.
    virtual std::optional<qint32> embeddedOrientation() const { return std::nullopt; }
    virtual std::optional<qint32> itemCount() const { return std::nullopt; }
    virtual std::optional<QSizeF> naturalContentSize() const { return std::nullopt; }
};
