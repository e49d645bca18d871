#include "Tessellaray/Source/Image/TLImageDocument.h"

#include "Platform/Windows/Window.h"
#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Types/TypeRegistry.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLBackgroundTask.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDisplaying.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Core/TLPrintOperation.h"
#include "Tessellaray/Source/Image/TLImagePrintOperation.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QCollator>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcImageDocument, "tl.image")

const QString TLCurrentImageDimensionsChanged = QStringLiteral("TLCurrentImageDimensionsChanged");

const QString TLImageDocument::fileTypeKey = QStringLiteral("fileType");
const QString TLImageDocument::qualityKey = QStringLiteral("quality");
const QString TLImageDocument::progressiveKey = QStringLiteral("progressive");
const QString TLImageDocument::tiffCompressionKey = QStringLiteral("TIFFCompressionType");
const QString TLImageDocument::preserveAlphaKey = QStringLiteral("preserveAlpha");

namespace {

const QString photoshopType = QStringLiteral("com.adobe.photoshop-image");

// The document commands of the File menu.
const QString exportAction = QStringLiteral("exportDocument:");
const QString printAction = QStringLiteral("printDocument:");
const QString revertAction = QStringLiteral("revertDocumentToSaved:");
const QString saveAllAction = QStringLiteral("saveAllDocuments:");
const QString saveAction = QStringLiteral("saveDocument:");
const QString saveAsAction = QStringLiteral("saveDocumentAs:");
const QString saveToAction = QStringLiteral("saveDocumentTo:");

// Display names of types come from the document controller; a type it cannot name is not offered.
QString displayNameOfType(const QString &type)
{
    const QString name = TLDocumentController::sharedDocumentController()->displayNameForType(type);
    return name == type ? QString() : name;
}

QString exifString(const QVariantMap &metadata, const QString &key)
{
    return metadata.value(platform::ImageProperties::exifDictionary).toMap().value(key).toString();
}

} // namespace

TLImageDocument::TLImageDocument(QObject *parent) : TLMediaDocument(parent)
{
    // Export is Save To under its menu name.
    addActionHandler(exportAction, [this](QObject *sender) { saveDocumentTo(sender); });
    addActionHandler(printAction, [this](QObject *sender) { printDocument(sender); });
    addActionHandler(QStringLiteral("runPageLayout:"), [this](QObject *) {
        TLPrintOperation::runPageLayoutForPreference(ImagePrintInfoData, windowForSheet());
    });
}

TLImageDocument::~TLImageDocument()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    delete m_saveAccessoryView.data();
}

QStringList TLImageDocument::readableTypes()
{
    static const QStringList types = platform::TypeRegistry::readableImageTypes();
    return types;
}

QStringList TLImageDocument::writableTypes()
{
    static const QStringList types = [] {
        const QStringList candidates{QStringLiteral("com.microsoft.bmp"),
                                     QStringLiteral("com.compuserve.gif"),
                                     platform::TypeRegistry::jpegType,
                                     platform::TypeRegistry::jpeg2000Type,
                                     QStringLiteral("public.png"),
                                     platform::TypeRegistry::tiffType,
                                     QStringLiteral("com.adobe.pdf"),
                                     photoshopType,
                                     QStringLiteral("com.truevision.tga-image")};
        const QStringList encodable = platform::ImageDestination::supportedTypes();
        QStringList writable;
        for (const QString &type : candidates) {
            if (encodable.contains(type) && !displayNameOfType(type).isEmpty())
                writable.append(type);
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(writable.begin(), writable.end(), [&collator](const QString &a, const QString &b) {
            return collator.compare(displayNameOfType(a), displayNameOfType(b)) < 0;
        });
        return writable;
    }();
    return types;
}

bool TLImageDocument::isNativeType(const QString &type)
{
    return writableTypes().contains(type);
}

TLImageDocument *TLImageDocument::makeImageDocumentWithImage(std::shared_ptr<TLImage> image,
                                                             const QString &type, const QUrl &url,
                                                             const QVariantMap &windowState)
{
    TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    if (!image) {
        controller->presentError(TLError::errorWithType(TLError::ImageNotCreated, url.toLocalFile()));
        return nullptr;
    }
    auto *document = new TLImageDocument(controller);
    document->setFileType(type);
    if (!url.isEmpty())
        document->setFileURL(url);
    document->setImage(std::move(image));
    controller->addWithWindows(document,
                               windowState.isEmpty() ? std::nullopt : std::optional<QVariantMap>(windowState));
    return document;
}

void TLImageDocument::setImage(std::shared_ptr<TLImage> image)
{
    m_image = std::move(image);
    updateThumbnail();
}

platform::Rect TLImageDocument::cropRect() const
{
    return m_image ? m_image->cropRect() : platform::Rect();
}

void TLImageDocument::setCropRect(platform::Rect rect)
{
    if (!m_image)
        return;
    m_image->setCropRect(rect);
    updateThumbnail();
}

platform::Size TLImageDocument::croppedImageSize() const
{
    return m_image ? m_image->croppedSize() : platform::Size();
}

std::optional<QSizeF> TLImageDocument::naturalContentSize() const
{
    const platform::Size size = m_image ? m_image->naturalSize() : platform::Size();
    return QSizeF(size.width, size.height);
}

bool TLImageDocument::hasAlpha() const
{
    return m_image && m_image->hasAlpha();
}

std::shared_ptr<TLImageFilter> TLImageDocument::filter() const
{
    return m_image ? m_image->filter() : nullptr;
}

void TLImageDocument::setFilter(std::shared_ptr<TLImageFilter> filter)
{
    if (!m_image)
        return;
    m_image->setFilter(filter);
    // The thumbnail shows the filter itself, scaled to its own size, instead of being rendered again.
    const double naturalWidth = m_image->naturalSize().width;
    const float scale = naturalWidth > 0 ? float(thumbnail()->size().width / naturalWidth) : 0.0f;
    thumbnail()->setFilter(filter.get(), scale);
}

void TLImageDocument::setValue(const QVariant &value, const QString &filterName, const QString &property)
{
    if (!m_image)
        return;
    m_image->setValue(value, filterName, property);
    const double naturalWidth = m_image->naturalSize().width;
    const float scale = naturalWidth > 0 ? float(thumbnail()->size().width / naturalWidth) : 0.0f;
    thumbnail()->setValue(value, filterName, property, scale);
}

QVariantMap TLImageDocument::metadata() const
{
    return m_image ? m_image->metadata() : QVariantMap();
}

quint64 TLImageDocument::imageCount() const
{
    return m_image ? m_image->imageCount() : 0;
}

quint64 TLImageDocument::imageIndex() const
{
    return m_image ? m_image->imageIndex() : 0;
}

void TLImageDocument::setImageIndex(quint64 index)
{
    if (!m_image)
        return;
    m_image->setImageIndex(index);
    updateThumbnail();
}

std::optional<qint32> TLImageDocument::embeddedOrientation() const
{
    return qint32(metadata().value(platform::ImageProperties::orientation).toInt());
}

qint32 TLImageDocument::customRenderedType() const
{
    const QVariantMap properties = metadata();
    const QString make = properties.value(platform::ImageProperties::tiffDictionary)
                             .toMap()
                             .value(QStringLiteral("Make"))
                             .toString();
    const QString lensMake = exifString(properties, QStringLiteral("LensMake"));
    if (!make.contains(QStringLiteral("Apple")) && !lensMake.contains(QStringLiteral("Apple")))
        return 0;
    return qint32(properties.value(platform::ImageProperties::exifDictionary)
                      .toMap()
                      .value(QStringLiteral("CustomRendered"))
                      .toInt());
}

QVariantMap TLImageDocument::defaultWindowState() const
{
    const QVariantMap state = TLWindowState::defaultImageWindowState();
    if (!m_preservesEmbeddedOrientation)
        return state;
    return TLWindowState::windowStateByApplyingEmbeddedOrientation(embeddedOrientation().value_or(0), state);
}

bool TLImageDocument::readFromURL(const QUrl &url, const QString &, platform::Error *outError)
{
    // The document controller says what could not be opened, as a format it does not read,
    // unless the reason is one a person can act on: a picture over the pixel limit is
    // readable, only too large. A large picture being opened has its window up at once: the
    // window's first decode proves its pixels, and pixelsDidNotDecode() refuses it when they
    // do not. A revert checks at once, as its document is already on screen.
    const TLImage::PixelCheck check = m_image ? TLImage::PixelCheck::Now : TLImage::PixelCheck::WithFirstDecode;
    platform::Error failure;
    setImage(TLImage::imageWithContentsOfURL(url.toLocalFile(), true, check, &failure));
    if (!m_image && outError && failure.domain() == platform::ImageError::domain
        && failure.code() == platform::ImageError::TooLarge)
        *outError = TLError::errorWithType(TLError::CouldNotOpen, url.toLocalFile(), failure);
    return m_image != nullptr;
}

void TLImageDocument::pixelsDidNotDecode()
{
    // The same refusal as a file whose pixels are found damaged while it opens, which the
    // document controller reports; its window goes with it.
    const platform::Error error = TLError::errorWithType(TLError::UnknownFormat, filePath());
    qCDebug(lcImageDocument) << "The image does not decode:" << filePath();
    // A file that never opened has no place among the recently closed ones: a document
    // without a file is not remembered.
    setFileURL(QUrl());
    close();
    TLDocumentController::sharedDocumentController()->presentError(error);
}

bool TLImageDocument::readFromData(const QByteArray &data, const QString &, platform::Error *)
{
    setImage(TLImage::imageWithData(data, true));
    return m_image != nullptr;
}

void TLImageDocument::makeWindowControllers()
{
    TLImageController::makeWindowControllerForDocument(this);
}

TLImageDisplaying *TLImageDocument::displaying() const
{
    return dynamic_cast<TLImageDisplaying *>(lastWindowController());
}

// --- Saving -------------------------------------------------------------------------------

QStringList TLImageDocument::writableTypesForSaveOperation(SaveOperationType) const
{
    return writableTypes();
}

bool TLImageDocument::prepareSavePanel(platform::SavePanel *panel)
{
    // A panel of an earlier save that never ended (its save was left) ends now.
    if (m_savePanel)
        savePanelDidEnd();
    m_savePanel = panel;
    // The panel holds the token until it is destroyed, whichever way its save ends; the token
    // then ends the panel's part here.
    QPointer<TLImageDocument> self(this);
    const quint64 generation = ++m_savePanelGeneration;
    std::shared_ptr<void> alive(nullptr, [self, generation](void *) {
        if (self && self->m_savePanelGeneration == generation && self->m_savePanel)
            self->savePanelDidEnd();
    });
    m_savePanelAlive = alive;
    panel->shouldEnablePath = [alive, previous = panel->shouldEnablePath](const QString &path) {
        return !previous || previous(path);
    };

    const QString userComment = exifString(metadata(), QStringLiteral("UserComment"));
    m_comment = userComment.isNull() ? QStringLiteral("") : userComment;
    if (m_saveSettings.isEmpty()) {
        QVariantMap settings = TLPreferences::objectForKey(SaveImageSettings).toMap();
        // Until a type has been chosen once, a picture read from a file is offered that file's
        // type where it can be written (JPEG where not): a first Save As turns no PNG into a
        // lossy JPEG. A picture made here (a contact sheet, a paste) holds its pixels in a type
        // of our choosing, which is no type of its own: it is offered JPEG.
        if (!isNativeType(settings.value(fileTypeKey).toString())) {
            const QString own = fileURL().isEmpty() ? QString() : TLString::fileTypeIdentifier(fileType());
            settings.insert(fileTypeKey, isNativeType(own) ? own : platform::TypeRegistry::jpegType);
        }
        setSaveSettings(settings);
    }

    m_saveAccessoryView = new TLImageSaveAccessoryView(this);
    panel->accessoryView = m_saveAccessoryView.data();

    panel->extensionHidden = TLPreferences::boolForKey(HideImageFileExtension);
    const QUrl lastFolder = TLBookmark::resolvedBookmarkWithUI(
        TLPreferences::objectForKey(LastImageDirectory).toByteArray(), false);
    if (lastFolder.isLocalFile())
        panel->directory = lastFolder.toLocalFile();
    m_panelDirectory = panel->directory;
    m_panelExtensionHidden = panel->extensionHidden;

    setExtensionRestriction(panel);
    m_saveAccessoryView->refresh();

    if (platform::WindowController *controller = lastWindowController()) {
        m_observedController = controller;
        platform::NotificationCenter::defaultCenter()->addObserver(
            this, TLCurrentImageDimensionsChanged, controller,
            [this](const platform::Notification &) { currentDimensionsChanged(); });
    }
    return true;
}

void TLImageDocument::setExtensionRestriction(platform::SavePanel *panel) const
{
    const QString type = m_saveSettings.value(fileTypeKey).toString();
    const QString extension = TLString::fileTypeExtension(type);
    if (extension.isEmpty())
        return;
    // The proposed name follows the type, as the saved file will.
    panel->preferredExtension = extension;
    panel->setAllowedFileTypes({type});
}

void TLImageDocument::savePanelDidEnd()
{
    if (m_observedController)
        platform::NotificationCenter::defaultCenter()->removeObserver(this, TLCurrentImageDimensionsChanged,
                                                                      m_observedController);
    m_observedController = nullptr;
    TLPreferences::setBool(m_panelExtensionHidden, HideImageFileExtension);
    const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(m_panelDirectory));
    if (!folder.isEmpty())
        TLPreferences::setObject(folder, LastImageDirectory);
    if (m_saveAccessoryView)
        m_saveAccessoryView->deleteLater();
    m_saveAccessoryView = nullptr;
    m_savePanel = nullptr;
    m_savePanelAlive.reset();
}

platform::SavePanel *TLImageDocument::savePanel() const
{
    return m_savePanelAlive.expired() ? nullptr : m_savePanel;
}

QString TLImageDocument::fileTypeFromLastRunSavePanel() const
{
    if (platform::SavePanel *panel = savePanel(); panel && !panel->path().isEmpty()) {
        m_panelDirectory = QFileInfo(panel->path()).absolutePath();
        m_panelExtensionHidden = panel->extensionHidden;
    }
    const QString type = m_saveSettings.value(fileTypeKey).toString();
    // Options stored by another version may name a type we cannot write.
    return isNativeType(type) ? type : TLMediaDocument::fileTypeFromLastRunSavePanel();
}

void TLImageDocument::setSaveSettings(const QVariantMap &settings)
{
    m_saveSettings = settings;
    fileTypeChanged();
}

void TLImageDocument::setSaveSetting(const QString &key, const QVariant &value)
{
    m_saveSettings.insert(key, value);
    if (key == fileTypeKey)
        fileTypeChanged();
}

void TLImageDocument::fileTypeChanged()
{
    if (platform::SavePanel *panel = savePanel())
        setExtensionRestriction(panel);
    if (m_saveAccessoryView)
        m_saveAccessoryView->refresh();
}

void TLImageDocument::currentDimensionsChanged()
{
    if (m_saveAccessoryView)
        m_saveAccessoryView->refresh();
}

bool TLImageDocument::saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                                platform::Error *error)
{
    if (!TLMediaDocument::saveToURL(url, type, operation, error))
        return false;
    if (operation != SaveToOperation) {
        // The document now shows what its new file holds. The file is written whatever the
        // reading says, so a failed read keeps the picture shown and is only logged. A large
        // picture's pixels are proven by its window's next decode, in the background, as when
        // it was opened.
        if (std::shared_ptr<TLImage> written =
                TLImage::imageWithContentsOfURL(filePath(), true, TLImage::PixelCheck::WithFirstDecode)) {
            setImage(std::move(written));
        } else {
            const QString message = tr("“%1” was saved but could not be read again.").arg(filePath());
            qCWarning(lcImageDocument, "TLImageDocument::saveToURL: %s", qUtf8Printable(message));
            TLLogPanelController::sharedInstance()->addEntry(message, false);
        }
        for (platform::WindowController *window : windowControllers()) {
            if (auto *shown = qobject_cast<TLDocumentWindowController *>(window))
                shown->syncWithDocument();
        }
    }
    if (operation != SaveOperation)
        TLPreferences::setObject(m_saveSettings, SaveImageSettings);
    return true;
}

bool TLImageDocument::writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                                 const QUrl &, platform::Error *error)
{
    // A file that was opened is never written over by a plain Save.
    if (operation == SaveOperation && !fileURL().isEmpty())
        return false;
    if (!m_image) {
        if (error)
            *error =
                platform::DocumentError::make(platform::DocumentError::FileWriteUnknown, url.toLocalFile());
        return false;
    }
    const TLImageDisplaying *shown = displaying();
    const TLTransform transform = shown ? shown->transform() : TLTransform::transform();
    const platform::Size cropped = m_image->croppedSize();
    platform::Size size = cropped;
    if (m_saveDimensions != 0 && shown)
        size = shown->currentSize();
    else if (transform.sideways())
        size = platform::Size{cropped.height, cropped.width};

    const QString outputType = TLString::fileTypeIdentifier(type);
    qint32 compression = 0;
    if (outputType == platform::TypeRegistry::jpegType)
        compression = m_saveSettings.value(progressiveKey).toBool() ? 1 : 0;
    else if (outputType == platform::TypeRegistry::tiffType)
        compression = m_saveSettings.value(tiffCompressionKey).toInt();
    const float quality = m_saveSettings.value(qualityKey).toFloat();
    const bool alpha = m_saveSettings.value(preserveAlphaKey).toBool() && m_image->hasAlpha();
    const platform::AffineTransform affine = transform.affineTransformWithSize(cropped, m_image->dpi());
    // A large picture is written straight from its file on a thread of its own, with the
    // progress shown and Cancel at hand, while its window goes on answering.
    if (const TLImage::SourceWrite write =
            m_image->sourceWrite(outputType, size, affine, compression, quality, alpha, true, m_comment)) {
        const QString path = url.toLocalFile();
        const QString name = QFileInfo(fileURL().isEmpty() ? path : filePath()).fileName();
        TLBackgroundTask task(tr("Saving “%1”").arg(name));
        const bool written = task.run([&write, &path](const TLBackgroundTask::ShouldContinue &shouldContinue) {
            // On the disk before the rename that follows, without the main thread waiting for it.
            return write(path, shouldContinue, nullptr) && shouldContinue(1.0) && syncToDisk(path);
        });
        // Cancel holds wherever it was pressed, also once the pixels were written (while the
        // metadata or the disk took their time): the file is only renamed into place after
        // this, so nothing of the save is left and the old file stays as it was.
        if (task.cancelled()) {
            if (error)
                *error = platform::DocumentError::make(platform::DocumentError::UserCancelled, path);
            return false;
        }
        return written;
    }
    // A failure leaves the error to the save, which tells a folder that cannot be written
    // from other failures.
    return m_image->writeToURL(url.toLocalFile(), outputType, size, affine, compression, quality, alpha, true,
                               m_comment);
}

bool TLImageDocument::validateMenuItem(platform::MenuItem *item)
{
    if (!isOnActiveSpace())
        return false;
    const QString action = item->actionName();
    platform::WindowController *controller = lastWindowController();
    const bool inSlideshow =
        TLService<TLSlideshowService>::shared().isSlideshowWindow(controller ? controller->window() : nullptr);
    const bool hasFile = !fileURL().isEmpty();
    if (action == exportAction || action == saveToAction || action == printAction || action == saveAsAction)
        return !inSlideshow;
    if (action == revertAction)
        return hasFile && isDocumentEdited() && !inSlideshow;
    if (action == saveAllAction)
        return isDocumentEdited() && !inSlideshow;
    if (action == saveAction)
        return !(hasFile && !isDocumentEdited()) && !inSlideshow;
    return TLMediaDocument::validateMenuItem(item);
}

void registerImageDocumentClass()
{
    TLDocumentController::sharedDocumentController()->registerDocumentClass(
        QStringLiteral("TLImageDocument"), TLImageDocument::readableTypes(),
        [] { return new TLImageDocument(); });
}

// --- Save options -------------------------------------------------------------------------

QList<QVariantMap> TLImageDocument::saveFileTypes()
{
    static const QList<QVariantMap> types = [] {
        QList<QVariantMap> list;
        for (const QString &type : writableTypes())
            list.append(
                {{QStringLiteral("identifier"), type}, {QStringLiteral("name"), displayNameOfType(type)}});
        return list;
    }();
    return types;
}

QString TLImageDocument::saveFileTypeOptions() const
{
    return saveFileTypeOptions(m_saveSettings.value(fileTypeKey).toString());
}

QString TLImageDocument::saveFileTypeOptions(const QString &type)
{
    if (type == platform::TypeRegistry::jpeg2000Type)
        return QStringLiteral("JPEG-2000");
    if (type == platform::TypeRegistry::jpegType)
        return QStringLiteral("JPEG");
    if (type == platform::TypeRegistry::tiffType)
        return QStringLiteral("TIFF");
    if (type == photoshopType)
        return QStringLiteral("Photoshop");
    static const QStringList alphaTypes{
        QStringLiteral("com.microsoft.bmp"), QStringLiteral("com.compuserve.gif"),
        QStringLiteral("com.apple.pict"),    QStringLiteral("public.png"),
        QStringLiteral("com.sgi.sgi-image"), QStringLiteral("com.truevision.tga-image")};
    return alphaTypes.contains(type) ? QStringLiteral("Alpha") : QStringLiteral("None");
}

QString TLImageDocument::originalDimensionsString() const
{
    const TLImageDisplaying *shown = displaying();
    const platform::Size size = shown ? shown->contentSize() : croppedImageSize();
    return tr("Original (%1 x %2)").arg(qRound(size.width)).arg(qRound(size.height));
}

QString TLImageDocument::currentDimensionsString() const
{
    const TLImageDisplaying *shown = displaying();
    const platform::Size size = shown ? shown->currentSize() : croppedImageSize();
    return tr("Current (%1 x %2)").arg(qRound(size.width)).arg(qRound(size.height));
}

TLImageSaveAccessoryView *TLImageDocument::saveAccessoryView() const
{
    return m_saveAccessoryView;
}
