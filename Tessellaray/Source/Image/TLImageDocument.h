#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Tessellaray/Source/Image/TLImagePrintView.h"
#include "Tessellaray/Source/Image/TLMediaDocument.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <optional>

class TLImage;
class TLImageDisplaying;
class TLImageFilter;
class TLImagePrintOperation;
class TLImageSaveAccessoryView;

namespace platform {
class SavePanel;
}

// Posted by an image window controller (as sender) when the size it shows the image at changes.
extern const QString TLCurrentImageDimensionsChanged;

// The document of one still-image file: reads it into a TLImage and writes the image out again,
// turned, flipped, cropped and filtered as its window shows it, in any type the encoder writes.
//
// A file is only ever written by an explicit save: Save As, Save To, or the first Save of a
// document made from image data. A plain Save of a document read from a file writes nothing.
// Every save goes through a new file beside the target, so a failed one leaves the old file.
//
// Save options ("saveSettings", and the preference "SaveImageSettings"):
//   "fileType"            type identifier, one of writableTypes(); the factory options name
//                         none, and a document then offers its own type
//   "quality"             0..1, JPEG and JPEG 2000
//   "progressive"         bool, JPEG
//   "TIFFCompressionType" 1 none, 5 LZW, 32773 PackBits
//   "preserveAlpha"       bool, keeps the alpha channel of an image that has one
//
// Main thread only.
class TLImageDocument : public TLMediaDocument
{
    Q_OBJECT

public:
    static const QString fileTypeKey;
    static const QString qualityKey;
    static const QString progressiveKey;
    static const QString tiffCompressionKey;
    static const QString preserveAlphaKey;

    explicit TLImageDocument(QObject *parent = nullptr);
    ~TLImageDocument() override;

    // Every type our image reader reads.
    static QStringList readableTypes();
    // The types a save may write, sorted by their display names.
    static QStringList writableTypes();
    static bool isNativeType(const QString &type);

    // A new document showing the image (a second window on a file), with the file URL set to
    // url when one is given, added to the shared document controller, its windows set to the
    // window state when one is given, and shown.
    static TLImageDocument *makeImageDocumentWithImage(std::shared_ptr<TLImage> image, const QString &type,
                                                       const QUrl &url, const QVariantMap &windowState);

    std::shared_ptr<TLImage> image() const { return m_image; }
    // Every new image also brings a new thumbnail.
    void setImage(std::shared_ptr<TLImage> image);

    // Whether the window opens with the file's Exif orientation applied; turn off before the
    // windows are made.
    bool preservesEmbeddedOrientation() const { return m_preservesEmbeddedOrientation; }
    void setPreservesEmbeddedOrientation(bool preserves) { m_preservesEmbeddedOrientation = preserves; }
    // 0: a save writes the cropped image at full size; otherwise at the size the window shows.
    qint32 saveDimensions() const { return m_saveDimensions; }
    void setSaveDimensions(qint32 dimensions) { m_saveDimensions = dimensions; }
    // Written as the saved file's Exif user comment; the image's own comment when a save
    // panel opens.
    QString comment() const { return m_comment; }
    void setComment(const QString &comment) { m_comment = comment; }

    // The image's properties; zero or empty without an image.
    platform::Rect cropRect() const;
    void setCropRect(platform::Rect rect);
    platform::Size croppedImageSize() const;
    std::optional<QSizeF> naturalContentSize() const override;
    bool hasAlpha() const;
    std::shared_ptr<TLImageFilter> filter() const;
    void setFilter(std::shared_ptr<TLImageFilter> filter);
    void setValue(const QVariant &value, const QString &filterName, const QString &property);
    QVariantMap metadata() const override;
    quint64 imageCount() const;
    quint64 imageIndex() const;
    void setImageIndex(quint64 index);
    // The Exif orientation 1..8 of the file; 0 when it gives none.
    std::optional<qint32> embeddedOrientation() const override;
    // The Exif "CustomRendered" value of pictures from the maker's own cameras; else 0.
    qint32 customRenderedType() const;

    // The state a new window starts from: the default image window, turned as the file's Exif
    // orientation says unless preservesEmbeddedOrientation() is off.
    QVariantMap defaultWindowState() const;

    // A large picture's pixels are checked by its window's first decode (TLImage::PixelCheck).
    bool readFromURL(const QUrl &url, const QString &type, platform::Error *error) override;
    // That decode found the picture damaged or cut short: the document closes, with the error
    // a file that failed to open gets.
    void pixelsDidNotDecode();
    // Pasted pictures: the document controller's makeImageDocumentWithData() reads them here.
    bool readFromData(const QByteArray &data, const QString &type, platform::Error *error) override;
    // The image window controller comes with the image window.
    void makeWindowControllers() override;

    bool prepareSavePanel(platform::SavePanel *panel) override;
    QString fileTypeFromLastRunSavePanel() const override;
    QStringList writableTypesForSaveOperation(SaveOperationType operation) const override;
    // After Save and Save As the document reads its new file and its windows follow; the
    // options of a Save As or Save To become the next document's.
    [[nodiscard]] bool saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                   platform::Error *error) override;
    [[nodiscard]] bool writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                    const QUrl &originalContentsURL, platform::Error *error) override;
    bool validateMenuItem(platform::MenuItem *item) override;

    // For the save options view: the writable types as {"identifier", "name"} maps, the name of
    // the options pane of the chosen type, and the two size choices.
    static QList<QVariantMap> saveFileTypes();
    QString saveFileTypeOptions() const;
    static QString saveFileTypeOptions(const QString &type);
    QString originalDimensionsString() const;
    QString currentDimensionsString() const;

    // Printing: one page of the picture as the last window shows it. The image options and
    // the page set-up of the last successful print are kept between runs.
    void printDocument(QObject *sender);
    // A print of the last window with per-print settings ("outputFileName", "copies") on top
    // of the stored print information. Null without an image window.
    TLImagePrintOperation *printOperationWithSettings(const QVariantMap &settings, platform::Error *error);
    // Ends the print operation; a successful one stores its print information and options.
    void documentDidPrint(bool success);
    TLImagePrintOperation *currentPrintOperation() const { return m_currentPrintOperation.get(); }
    TLImagePrintSettings currentPrintSettings() const { return m_currentPrintSettings; }
    // The stored page set-up, else the one all prints share.
    QVariantMap printInfo() const;
    void setPrintInfo(const QVariantMap &info);

    // Renders the thumbnail of the cropped image, unturned and unfiltered, fitted to the
    // "ThumbnailSize" square (its factory value when the preference reads 0 or less). Opening
    // a picture shows it first: while the document opens, the thumbnail is held back (and made
    // once, however often it was asked for) until a window of the document has painted the
    // picture, or until the next turn of the event loop when no window is on screen to paint.
    void updateThumbnail() override;
    // A window of the document painted its picture: the opening is over, and a thumbnail held
    // back renders now.
    void windowDidPaint();
    bool isThumbnailPending() const { return m_thumbnailPending; }
    // A large picture's thumbnail waits for a reduced decode on the decode queue.
    bool isThumbnailDecoding() const { return m_thumbnailDecoding; }
    bool shouldDisplayInSlideshow() const override { return true; }
    // The cropped image fitted to the slideshow's screen.
    platform::Bitmap copyImageForSlideshow();

    QVariantMap saveSettings() const { return m_saveSettings; }
    void setSaveSettings(const QVariantMap &settings);
    // One option; choosing another type restricts the open save panel to it.
    void setSaveSetting(const QString &key, const QVariant &value);

    // The save panel while one is open, and its options view.
    platform::SavePanel *savePanel() const;
    TLImageSaveAccessoryView *saveAccessoryView() const;

private:
    TLImageDisplaying *displaying() const;
    void fileTypeChanged();
    void currentDimensionsChanged();
    void savePanelDidEnd();
    void setExtensionRestriction(platform::SavePanel *panel) const;
    // Not for documents outside the recent items, nor for the slideshow's.
    bool keepsThumbnail() const;
    // Whether a window of the document is on screen and has not painted the picture yet.
    bool awaitsFirstPaint() const;
    void renderThumbnail();

    bool m_preservesEmbeddedOrientation = true;
    qint32 m_saveDimensions = 0;
    std::shared_ptr<TLImage> m_image;
    QString m_comment;
    QVariantMap m_saveSettings;
    QPointer<TLImageSaveAccessoryView> m_saveAccessoryView;
    // The open save panel: it belongs to the save in progress, which ends it. The shared
    // token lives as long as the panel does (the panel holds it), so an expired token means
    // the panel is gone.
    platform::SavePanel *m_savePanel = nullptr;
    std::weak_ptr<void> m_savePanelAlive;
    quint64 m_savePanelGeneration = 0;
    QPointer<QObject> m_observedController;
    std::unique_ptr<TLImagePrintOperation> m_currentPrintOperation;
    TLImagePrintSettings m_currentPrintSettings;
    // Where the last panel left off, kept until it ends.
    mutable QString m_panelDirectory;
    mutable bool m_panelExtensionHidden = false;
    // A thumbnail asked for while opening, and whether the opening is over.
    bool m_thumbnailPending = false;
    // A reduced decode for the thumbnail runs on the decode queue; then, that it has run.
    bool m_thumbnailDecoding = false;
    bool m_thumbnailDecoded = false;
    bool m_opened = false;
};

// Makes the shared document controller open every image type we read as a TLImageDocument.
void registerImageDocumentClass();
