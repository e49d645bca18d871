/*
 * Selects, crops, copies and turns the image of one window. Selections exist in two measures, the
 * display frame in on-screen size and the natural frame in image pixels, and the commands pick the
 * one they need. Crops and quarter turns change the content size and the view's size together,
 * because the zoom is worked out from the two. Turns and mirrors change the controller's transform
 * first, then pass it to the view and repeat the step on the document's thumbnail.
 */
#include "Tessellaray/Source/Image/TLImageController.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The exchange is its own inverse, so one helper serves both directions: 300 x 200 becomes 200 x
// 300 and back again.
Size swappedWhen(bool sideways, Size size)
{
    return sideways ? Size{size.height, size.width} : size;
}

} // namespace

// MARK: Selection

void TLImageController::selectAll(QObject *)
{
    if (!m_view)
        return;
    m_view->setAnimateSelection(true);
    m_view->setSelectionDisplayFrame(Rect(Point(), m_view->contentFrame().size));
    // Lifts the proportions that selectFixedRatio may have left in force.
    m_view->setConstrainSelection(0);
}

void TLImageController::selectNone(QObject *)
{
    if (!m_view)
        return;
    m_view->clearSelection();
    m_view->setConstrainSelection(0);
}

void TLImageController::selectFixedRatio(QObject *sender)
{
    if (!m_view)
        return;
    const qint32 tag = tagOfSender(sender);
    const Size shown = currentSize();
    const Rect whole(Point(), shown);
    std::optional<Rect> screenFrame;
    if (isWindowLoaded())
        if (const std::optional<platform::Screen> screen = window()->screen())
            screenFrame = screen->frame();
    // The screen's frame is passed as null while the window is not loaded or is on no screen.
    const Size ratio = AspectRatioFromTag(tag, screenFrame ? &*screenFrame : nullptr, shown);
    Rect selection = CenterRect(ConstrainAndPinRectWithAspectRatio(whole, whole, ratio, 1, true), whole);
    // The image's own proportions would otherwise select all of it.
    if (tag == 1)
        selection = selection.insetBy(4, 4);
    m_view->setAnimateSelection(true);
    m_view->setSelectionDisplayFrame(selection);
    // The view gets the tag, not the computed ratio.
    m_view->setConstrainSelection(tag);
}

// MARK: Crop

void TLImageController::cropSelection(QObject *)
{
    TLImageDocument *shown = imageDocument();
    if (!shown || !m_view || !hasSelection())
        return;
    // Both frames are read before the crop is set and the selection cleared, since the sizes below
    // come from them.
    const Rect natural = RoundRect(m_view->selectionNaturalFrame());
    const Rect display = RoundRect(m_view->selectionDisplayFrame());
    // A selection that rounds to nothing would remove the crop instead of narrowing it. (The
    // display frame may be empty: a window still without a zoom has no size on screen.)
    if (natural.isEmpty())
        return;
    shown->setCropRect(natural);
    m_view->clearSelection();
    // Natural pixels are unturned but the content size is as shown, so a 300 x 200 crop of a
    // quarter-turned image is stored as 200 x 300.
    m_contentSize = swappedWhen(sideways(), natural.size);
    // The part keeps the size it had on screen: the zoom stays.
    m_view->setContentSize(swappedWhen(sideways(), display.size));
    m_view->sizeViewToEnclosingClipView();
    refresh();
    synchronizeWindowTitleWithDocumentName();
}

void TLImageController::uncrop(QObject *)
{
    TLImageDocument *shown = imageDocument();
    if (!shown || !m_view || shown->cropRect().isEmpty())
        return;
    const Rect former = shown->cropRect();
    // The zoom has to be read before the content size changes, because it is computed from that
    // size.
    const float zoom = currentZoom();
    shown->setCropRect(Rect());
    // The former crop comes back as the selection, so cropping again straight away repeats it.
    m_view->setSelectionNaturalFrame(former);
    m_contentSize = swappedWhen(sideways(), shown->croppedImageSize());
    // At zoom 0.25 a quarter-turned image with a content size of 3000 x 4000 gives 750 x 1000
    // here, and the view gets it unturned as 1000 x 750.
    const Rect zoomed = RoundRect(Rect(0, 0, zoom * m_contentSize.width, zoom * m_contentSize.height));
    m_view->setContentSize(swappedWhen(sideways(), zoomed.size));
    m_view->sizeViewToEnclosingClipView();
    refresh();
    synchronizeWindowTitleWithDocumentName();
}

// MARK: Copy

void TLImageController::copy(QObject *)
{
    const TLImageDocument *shown = imageDocument();
    const std::shared_ptr<TLImage> image = shown ? shown->image() : nullptr;
    if (!image || !m_view || !hasSelection())
        return;
    const Rect display = m_view->selectionDisplayFrame();
    Rect natural = m_view->selectionNaturalFrame();
    const Rect crop = shown->cropRect();
    // The selection is measured from the corner of the crop, so the crop's origin is added: a
    // selection at (10, 20) in a crop at (100, 50) starts at (110, 70).
    natural.origin.x += crop.origin.x;
    natural.origin.y += crop.origin.y;
    natural = RoundRect(natural);
    // The copy has the size the selection has on screen, whatever the zoom.
    const Size size = RoundSize(display.size);
    const platform::AffineTransform transform =
        m_transform.affineTransformWithSize(image->croppedSize(), image->dpi());
    const QImage picture = image->NSImageWithSize(size, transform, natural);
    if (picture.isNull())
        return;
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(picture);
    const QByteArray tiff = platform::ImageDestination(QStringLiteral("public.tiff")).data(bitmap);
    const QByteArray png = platform::ImageDestination(QStringLiteral("public.png")).data(bitmap);
    // TIFF is required: without it the clipboard keeps what it had. A failed PNG is merely left
    // out.
    if (tiff.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/tiff"), tiff);
    // Most programs here paste only PNG.
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of the data, which is made only after the last early return.
    QGuiApplication::clipboard()->setMimeData(data);
}

// MARK: Transform

void TLImageController::rotateBy(qint32 degrees)
{
    // Turns by one quarter turn per call: the sides are exchanged once whatever the angle, and the
    // thumbnail looks only at the sign, so 180 would leave the sizes wrong.
    m_transform.rotateBy(degrees);
    if (const DocumentConforming *shown = conformingDocument(); shown && shown->thumbnail())
        degrees > 0 ? shown->thumbnail()->rotateRight() : shown->thumbnail()->rotateLeft();
    rotateWindowFrameAndContents();
    if (m_view)
        m_view->setTransform(m_transform);
}

void TLImageController::rotateLeft(QObject *)
{
    rotateBy(-90);
}

void TLImageController::rotateRight(QObject *)
{
    rotateBy(90);
}

// With a quarter-turned image, mirror(true) compares true with true and toggles the vertical flag,
// and mirror(false) toggles the horizontal one. The sides stay as they are, so nothing is resized.
void TLImageController::mirror(bool acrossTheScreen)
{
    // A quarter-turned image shows its vertical axis from left to right.
    if (acrossTheScreen != sideways())
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    else
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    if (m_view)
        m_view->setTransform(m_transform);
    // The thumbnail is told the direction seen on screen, not the flag that was toggled.
    if (const DocumentConforming *shown = conformingDocument(); shown && shown->thumbnail())
        acrossTheScreen ? shown->thumbnail()->flipHorizontal() : shown->thumbnail()->flipVertical();
}

void TLImageController::flipHorizontal(QObject *)
{
    mirror(true);
}

void TLImageController::flipVertical(QObject *)
{
    mirror(false);
}

void TLImageController::removeTransformations(QObject *)
{
    // The transform is already reset here, so only the returned former one can tell whether the
    // sides must be exchanged back. A half turn needs no exchange.
    const TLTransform former = m_transform.removeTransformations();
    if (const DocumentConforming *shown = conformingDocument(); shown && shown->thumbnail())
        shown->thumbnail()->removeTransformations();
    if (former.sideways())
        rotateWindowFrameAndContents();
    if (m_view)
        m_view->setTransform(m_transform);
}
