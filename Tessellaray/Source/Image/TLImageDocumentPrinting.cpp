// The image document's printing, thumbnail and slideshow picture.

#include "Tessellaray/Source/Image/TLImageDocument.h"

#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImagePrintAccessoryViewController.h"
#include "Tessellaray/Source/Image/TLImagePrintOperation.h"
#include "Tessellaray/Source/Image/TLSlideshowPicture.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

using platform::Point;
using platform::Rect;
using platform::Size;

void TLImageDocument::printDocument(QObject * /*sender*/)
{
    TLImagePrintOperation *operation = printOperationWithSettings({}, nullptr);
    if (!operation)
        return;
    operation->setShowsPrintPanel(true);
    documentDidPrint(operation->runOperation());
}

TLImagePrintOperation *TLImageDocument::printOperationWithSettings(const QVariantMap &settings,
                                                                   platform::Error * /*error*/)
{
    auto *controller = qobject_cast<TLImageController *>(lastWindowController());
    if (!controller)
        return nullptr;
    m_currentPrintSettings = std::make_shared<QVariantMap>(TLPreferences::objectForKey(ImagePrintSettings).toMap());
    const bool hasSelection = controller->hasSelection();
    if (!hasSelection)
        m_currentPrintSettings->insert(TLImagePrintView::printSelectionOnlyKey, false);

    auto *view = new TLImagePrintView(controller, m_currentPrintSettings);
    m_currentPrintOperation = std::make_unique<TLImagePrintOperation>(view, printInfo());
    view->setParent(m_currentPrintOperation.get());
    m_currentPrintOperation->addPrintSettings(settings);

    auto *accessory = new TLImagePrintAccessoryViewController;
    accessory->setSettings(m_currentPrintSettings);
    accessory->setHasSelection(hasSelection);
    m_currentPrintOperation->setAccessoryController(accessory);
    return m_currentPrintOperation.get();
}

void TLImageDocument::documentDidPrint(bool success)
{
    if (success && m_currentPrintOperation) {
        setPrintInfo(m_currentPrintOperation->printInfo());
        TLPreferences::setObject(m_currentPrintSettings ? *m_currentPrintSettings : QVariantMap(), ImagePrintSettings);
    }
    m_currentPrintOperation.reset();
    m_currentPrintSettings.reset();
}

QVariantMap TLImageDocument::printInfo() const
{
    return TLPrintOperation::printInfoFromPreference(ImagePrintInfoData);
}

void TLImageDocument::setPrintInfo(const QVariantMap &info)
{
    TLPrintOperation::setPrintInfoForPreference(info, ImagePrintInfoData);
}

bool TLImageDocument::keepsThumbnail() const
{
    if (!addToOpenRecentList() || !m_image || !thumbnail())
        return false;
    platform::WindowController *controller = lastWindowController();
    return !controller || !controller->isWindowLoaded()
        || !TLService<TLSlideshowService>::shared().isSlideshowWindow(controller->window());
}

void TLImageDocument::updateThumbnail()
{
    if (!keepsThumbnail())
        return;
    if (m_opened) {
        renderThumbnail();
        return;
    }
    // While the document opens, its window's first paint comes first and the thumbnail then
    // reduces what that paint decoded. Without a window on screen to paint, the next turn of
    // the event loop ends the opening.
    if (!m_thumbnailPending)
        QTimer::singleShot(0, this, [this] {
            if (!awaitsFirstPaint())
                windowDidPaint();
        });
    m_thumbnailPending = true;
}

void TLImageDocument::windowDidPaint()
{
    m_opened = true;
    if (m_thumbnailPending)
        renderThumbnail();
}

bool TLImageDocument::awaitsFirstPaint() const
{
    if (m_opened)
        return false;
    const QList<platform::WindowController *> controllers = windowControllers();
    return std::any_of(controllers.begin(), controllers.end(), [](platform::WindowController *controller) {
        return qobject_cast<TLImageController *>(controller) && controller->isWindowLoaded()
            && controller->window()->isVisible();
    });
}

void TLImageDocument::renderThumbnail()
{
    m_thumbnailPending = false;
    if (!keepsThumbnail() || m_thumbnailDecoding)
        return;
    qint32 side = TLPreferences::intForKey(ThumbnailSize);
    if (side <= 0) {
        // The factory size, also where the factory defaults were never registered: never the
        // picture's own size.
        QVariantMap factory = TLApplication::factoryDefaults();
        if (factory.isEmpty())
            factory = TLApplication::loadFactoryDefaults();
        side = factory.value(ThumbnailSize).toInt();
    }
    const Size size = ScaleSizeUp(m_image->croppedSize(), Size{double(side), double(side)});
    // A large picture is first decoded reduced, on the image decode queue: its thumbnail then
    // comes from that small copy. On the main thread the decode would hold the window still
    // for seconds.
    const Rect pixels(Point(), RoundSize(size));
    const Rect source = m_image->isCropped() ? m_image->cropRect() : Rect(Point(), m_image->naturalSize());
    if (!m_thumbnailDecoded && m_image->drawWouldWait(pixels, source)) {
        const QPointer<TLImageDocument> self(this);
        const std::weak_ptr<TLImage> decoding = m_image;
        if (const platform::OperationPtr decode = m_image->preparationToDraw(pixels, source, [self, decoding] {
                if (!self)
                    return;
                self->m_thumbnailDecoding = false;
                // A picture replaced meanwhile (a revert, a save) has its own thumbnail coming.
                if (self->m_image != decoding.lock())
                    return;
                // Once: what the decode left is drawn even when it was not enough.
                self->m_thumbnailDecoded = true;
                self->renderThumbnail();
                self->m_thumbnailDecoded = false;
            })) {
            m_thumbnailDecoding = true;
            TLImage::decodeQueue().addOperation(decode);
            return;
        }
    }
    thumbnail()->setSourceData(m_image->thumbnailJPEGDataWithSize(size, platform::AffineTransform(), nullptr,
                                                                  TLPreferences::floatForKey(ThumbnailQuality)));
}

platform::Bitmap TLImageDocument::copyImageForSlideshow()
{
    if (!m_image)
        return {};
    return TLSlideshowPicture::render(*m_image, TLSlideshowPicture::screen());
}
