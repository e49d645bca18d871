#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace platform {
class Document;
}

// What one catalogued file of a browser tells the metadata providers.
class TLBrowserItemMetadataSource
{
public:
    virtual ~TLBrowserItemMetadataSource() = default;

    // Invalid when unknown.
    virtual QDateTime creationDate() const = 0;
    virtual QDateTime modificationDate() const = 0;
    // The picture's size as stored, in the size-string form ("{640, 480}"); empty when unknown.
    virtual QString dimensions() const = 0;
    // Whether the item shows its picture turned a quarter (an Exif orientation of 5 to 8, or
    // the user's turn), so that it reads height by width.
    virtual bool sideways() const = 0;
    // The folder as the item shows it; empty when unknown.
    virtual QString parentPathForDisplay() const = 0;
    // The name of the folder that holds the file.
    virtual QString parentFolder() const = 0;
    virtual quint64 fileSize() const = 0;
    // The file name with its extension.
    virtual QString name() const = 0;
    // The type identifier of the file, and its group ("Image", "Video", "Sound" ...).
    virtual QString type() const = 0;
    virtual QString supertype() const = 0;
    // The metadata dictionary the thumbnail service stored: image properties, or a movie's
    // tags, "Tracks", "Length" and "FPS".
    virtual QVariantMap metadata() const = 0;
    virtual QString notes() const = 0;
    // The item's keywords, sorted.
    virtual QStringList arrangedKeywords() const = 0;
};

// What a browser window tells the metadata providers about its catalog and selection.
class TLBrowserMetadataSource
{
public:
    virtual ~TLBrowserMetadataSource() = default;

    // The browser document; null without one.
    virtual const platform::Document *document() const = 0;
    // All items of the catalog.
    virtual qint64 itemCount() const = 0;
    // The selected items, in the order shown; the window keeps them alive.
    virtual QList<const TLBrowserItemMetadataSource *> selectedItems() const = 0;
    // The distinct keywords of the selected items, sorted.
    virtual QStringList selectionKeywords() const = 0;
    // The distinct volume names of the selected items (of all items when none is selected),
    // sorted.
    virtual QStringList volumes() const = 0;
};
