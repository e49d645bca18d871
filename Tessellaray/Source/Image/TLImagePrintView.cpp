/*
 * Works out where an image window's picture lands on a single page and paints it there.
 * printPage() sets the printer, opens a painter scaled to points and calls drawRect(), which takes
 * the page from rectForPage(), the geometry from placement() and then draws the bitmap. Page and
 * destination rectangles are in points with y running up from the paper's lower edge; drawRect()
 * turns them over for the painter. The printer therefore has to be set before a page rectangle is
 * asked for.
 */
#include "Tessellaray/Source/Image/TLImagePrintView.h"

#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <limits>

using platform::Rect;
using platform::Size;

// These strings are also the keys of the settings map saved in the preferences, so renaming one
// would lose its saved value.
const QString TLImagePrintView::printSelectionOnlyKey = QStringLiteral("printSelectionOnly");
const QString TLImagePrintView::scaleFactorKey = QStringLiteral("scaleFactor");
const QString TLImagePrintView::scaleToFitMediaKey = QStringLiteral("scaleToFitMedia");
const QString TLImagePrintView::cropToFitMediaKey = QStringLiteral("cropToFitMedia");

TLImagePrintView::TLImagePrintView(TLImageController *controller, TLImagePrintSettings settings, QObject *parent)
    : QObject(parent), m_parentController(controller), m_settings(std::move(settings))
{
}

TLImagePrintView::~TLImagePrintView() = default;

Rect TLImagePrintView::frame() const
{
    const double largest = std::numeric_limits<float>::max();
    return Rect(0, 0, largest, largest);
}

TLImageController *TLImagePrintView::parentController() const
{
    return m_parentController;
}

void TLImagePrintView::setParentController(TLImageController *controller)
{
    m_parentController = controller;
}

TLImagePrintSettings TLImagePrintView::settings() const
{
    return m_settings;
}

void TLImagePrintView::setSettings(TLImagePrintSettings settings)
{
    m_settings = std::move(settings);
}

TLImageDocument *TLImagePrintView::parentDocument() const
{
    return m_parentController ? m_parentController->imageDocument() : nullptr;
}

bool TLImagePrintView::knowsPageRange(qint32 *location, qint32 *length) const
{
    if (location)
        *location = 1;
    if (length)
        *length = 1;
    return true;
}

Rect TLImagePrintView::rectForPage(qint32 /*page*/) const
{
    // Without a printer there is no paper to measure, and the page is empty.
    if (!m_printer)
        return {};
    // On paper 842 points high, a printable area whose bottom is at 806 gets y = 842 - 806 = 36,
    // its distance from the lower edge.
    const QPageLayout layout = m_printer->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    // The paper's own coordinates run down from its top edge; ours run up from its bottom.
    return Rect(printable.x(), paper.height() - printable.bottom(), printable.width(), printable.height());
}

QString TLImagePrintView::printJobTitle() const
{
    TLImageDocument *document = parentDocument();
    return document ? document->displayName() : QString();
}

TLImagePrintView::Placement TLImagePrintView::placement(const std::shared_ptr<TLImage> &image, Rect selection,
                                                        bool sideways, const QVariantMap &settings, Rect page,
                                                        std::shared_ptr<TLImage> *working)
{
    // With an empty selection the setting is ignored and the picture is printed as it stands.
    const bool selectionOnly = settings.value(printSelectionOnlyKey).toBool() && !selection.isEmpty();
    const bool scaleToFit = settings.value(scaleToFitMediaKey).toBool();
    const bool cropToFit = settings.value(cropToFitMediaKey).toBool();

    // The document's image keeps its crop: selections and page crops go on a copy.
    std::shared_ptr<TLImage> picture = image;
    if (image && (selectionOnly || (scaleToFit && cropToFit)))
        picture = image->copy();
    if (picture && selectionOnly)
        picture->setCropRect(selection);
    const Size empty;
    // Asked anew at each call, because the page crop below changes the size and the destination
    // must follow the size after it.
    const auto croppedSize = [&picture, &empty] { return picture ? picture->croppedSize() : empty; };

    if (picture && scaleToFit && cropToFit) {
        const Rect whole(platform::Point{0, 0}, croppedSize());
        Rect fitted;
        if (!sideways) {
            fitted = ConstrainAndPinRectWithAspectRatio(whole, whole, page.size, 1, true);
        } else {
            // Turned first, so the picture meets the page's proportions the way round it will be
            // printed, then turned back, because the crop is in the unturned picture's
            // coordinates.
            const Rect turned = SwapWidthAndHeight(whole);
            fitted = SwapWidthAndHeight(ConstrainAndPinRectWithAspectRatio(turned, turned, page.size, 1, true));
        }
        // An empty crop would mean no crop at all; nothing is left to cut then.
        const Rect centred = CenterRect(fitted, whole);
        if (!centred.isEmpty())
            picture->setCropRect(centred);
    }

    Rect destination;
    if (scaleToFit) {
        Rect shown(platform::Point{0, 0}, croppedSize());
        if (sideways)
            shown = SwapWidthAndHeight(shown);
        destination = ScaleRectUp(shown, page, true);
    } else {
        // One picture unit becomes one point at factor 1. A 3000 by 2000 picture at 0.25 takes 750
        // by 500 points, or 500 by 750 sideways; a size larger than the page is not reduced.
        const double factor = double(settings.value(scaleFactorKey).toFloat());
        const Size scaled = croppedSize();
        Size size = RoundSize(Size{scaled.width * factor, scaled.height * factor});
        if (sideways)
            size = Size{size.height, size.width};
        destination = CenterRect(Rect(platform::Point{0, 0}, size), page);
    }

    // This may be the document's own image and not a copy, when no crop was needed, so the caller
    // must not change it.
    if (working)
        *working = picture;
    return Placement{picture ? picture->cropRect() : Rect(), croppedSize(), destination};
}

TLImagePrintView::Placement TLImagePrintView::drawRect(QPainter *painter)
{
    TLImageDocument *document = parentDocument();
    if (!m_parentController || !document || !document->image())
        return {};
    // A copy for this one drawing. The map itself is shared with the print panel's options, whose
    // changes the next drawing picks up.
    const QVariantMap settings = m_settings ? *m_settings : QVariantMap();
    const Rect page = rectForPage(1);
    std::shared_ptr<TLImage> working;
    const Placement placed =
        placement(document->image(), m_parentController->selectionFrame(), m_parentController->sideways(), settings,
                  page, &working);
    // Written as a negated "greater than" so that a NaN size is turned away too. The placement is
    // still returned, though nothing is drawn.
    if (!working || !(placed.croppedSize.width > 0 && placed.croppedSize.height > 0) || placed.destination.isEmpty())
        return placed;

    const platform::AffineTransform transform =
        m_parentController->transform().affineTransformWithSize(placed.croppedSize, working->dpi());
    // A quarter turn puts the crop's height across: the bitmap takes the turned shape, as
    // the destination does, so that the picture is neither squeezed nor cut.
    const Size shown = m_parentController->sideways() ? Size{placed.croppedSize.height, placed.croppedSize.width}
                                                      : placed.croppedSize;
    const QImage picture = working->NSImageWithSize(shown, transform, working->cropRect());
    // A null painter is allowed: the caller then gets the placement alone.
    if (picture.isNull() || !painter)
        return placed;

    const double paperHeight =
        m_printer ? m_printer->pageLayout().fullRect(QPageLayout::Point).height() : page.maxY() + page.minY();
    // The painter measures down from the top: on 842-point paper a destination whose maxY is 742
    // starts 100 points below the upper edge.
    const QRectF target(placed.destination.minX(), paperHeight - placed.destination.maxY(),
                        placed.destination.size.width, placed.destination.size.height);
    painter->save();
    // Writes the picture's pixels as they are, without blending them with what lies beneath; the
    // save and restore around it keep this from the caller's painter.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->setOpacity(1.0);
    painter->drawImage(target, picture, QRectF(picture.rect()));
    painter->restore();
    return placed;
}

bool TLImagePrintView::printPage(QPrinter *printer)
{
    // Comes before everything else, since rectForPage() and drawRect() read the paper from it.
    setPrinter(printer);
    // The name has to be set before the painter begins, which starts the print job.
    printer->setDocName(printJobTitle());
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // One unit per point from the sheet's top-left corner, whatever the printer's resolution;
    // the printer's own origin is the corner of its printable area.
    const double scale = printer->resolution() / 72.0;
    const QRectF printable = printer->pageLayout().paintRect(QPageLayout::Point);
    painter.scale(scale, scale);
    // Follows the scaling, so the offset is in points: at 600 dpi an 18-point margin shifts the
    // origin by 18 * 600 / 72 = 150 device pixels.
    painter.translate(-printable.topLeft());
    drawRect(&painter);
    // Success means that the job was closed properly; a page on which drawRect() had nothing to
    // draw counts as printed as well.
    return painter.end();
}
