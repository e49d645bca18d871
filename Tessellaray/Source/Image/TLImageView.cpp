/*
 * Shows an image either as one bitmap or, past a size limit, as tiles over a coarse picture, with
 * the selection painted on top. The delegate supplies zoom, transform and pixels; the view caches
 * what it draws and marks it stale when size, delegate or backing scale changes. A paint first
 * settles layout and scale, then draws missing bitmaps, and asks for another paint until the
 * display is complete. When the delegate reports that it is still decoding, that loop pauses until
 * contentBecameReady(). Geometry is y up and is flipped only at the widget's and clip view's
 * borders.
 */
#include "Tessellaray/Source/Image/TLImageView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

platform::Size swapped(platform::Size size)
{
    return platform::Size{size.height, size.width};
}

// Draws `image`, which shows `rect` (y up) with its top row at the top, under `toWidget`.
void paintBitmap(QPainter &painter, const QTransform &toWidget, platform::Rect rect, const QImage &image,
                 const QRectF &sourcePixels)
{
    // Mirrors y within the rectangle, since an image's rows run downwards: for y from 10 to 30, y
    // 10 goes to 30. Qt applies the left factor first, so this happens before the move to the
    // widget.
    const QTransform upright(1, 0, 0, -1, 0, rect.minY() + rect.maxY());
    painter.setTransform(upright * toWidget);
    painter.drawImage(rect.toQRectF(), image, sourcePixels);
}

// Pixels needed to cover a length; a hair over a whole pixel does not cost another one.
int pixelsFor(double points, double pixelsPerPoint)
{
    // At 1.5 pixels per point, 33.4 points need 50.1 pixels and get 51.
    return static_cast<int>(std::ceil(points * pixelsPerPoint - 1e-6));
}

// The point moved onto the nearest backing pixel.
platform::Point alignedToBacking(platform::Point point, double pixelsPerPoint)
{
    return platform::Point{std::round(point.x * pixelsPerPoint) / pixelsPerPoint,
                           std::round(point.y * pixelsPerPoint) / pixelsPerPoint};
}

// The logical rectangle a bitmap drawn for `bounds` covers: whole pixels, from the top.
platform::Rect bitmapRect(platform::Rect bounds, const QImage &image, double pixelsPerPoint)
{
    // The surplus of a rounded-up bitmap hangs below the bounds. For y from 0 to 100.3 at scale 1
    // the bitmap has 101 rows, and the rectangle starts at -0.7.
    const double w = image.width() / pixelsPerPoint;
    const double h = image.height() / pixelsPerPoint;
    return platform::Rect(bounds.minX(), bounds.maxY() - h, w, h);
}

} // namespace

TLImageView::TLImageView(QWidget *parent) : QWidget(parent), m_selection(this)
{
    // Qt no longer erases the background, so paintEvent has to fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Files dropped on the view open; hovering sets the cursors; the keys scroll.
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // While the QWidget constructor runs, events cannot reach this class's event(), so a parent
    // given at construction is attached here.
    attachToClipView();
}

TLImageView::~TLImageView() = default;

void TLImageView::setDelegate(TLImageViewDelegate *delegate)
{
    // The cached bitmaps show the previous delegate's picture, so all go, the coarse one included.
    m_delegate = delegate;
    dropBitmaps(false);
    setNeedsLayout();
}

// MARK: Sizes

platform::Size TLImageView::turned(platform::Size size) const
{
    // Swapping is its own inverse, so this converts unrotated sizes to displayed ones and back:
    // 400 x 300 becomes 300 x 400 and the reverse.
    return m_delegate && m_delegate->sideways() ? swapped(size) : size;
}

platform::Size TLImageView::contentDisplaySize() const
{
    return turned(m_contentSize);
}

platform::Rect TLImageView::contentFrame() const
{
    return CenterRect(platform::Rect(platform::Point(), contentDisplaySize()), bounds());
}

// The delegate gives its size as displayed; turning it yields the unrotated axes in which
// drawContent asks for pixels.
platform::Size TLImageView::sourceSize() const
{
    return m_delegate ? turned(m_delegate->contentSize()) : platform::Size();
}

float TLImageView::zoom() const
{
    return m_delegate ? m_delegate->currentZoom() : 1.0f;
}

platform::AffineTransform TLImageView::selectionTransform() const
{
    return m_delegate ? m_delegate->affineTransform() : platform::AffineTransform();
}

// Takes the zoomed size before rotation. Either side beyond kUntiledLimit switches to tiles. An
// untiled view keeps its old bitmap, marked stale, so there is something to show until the new one
// is drawn.
void TLImageView::setContentSize(platform::Size size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    const bool needsTiles = size.width > kUntiledLimit || size.height > kUntiledLimit;
    if (m_tiled || needsTiles) {
        m_tiled = needsTiles;
        // A new size at a new zoom: every tile starts over. The coarse picture shows the same
        // content at any zoom, so it stays.
        dropBitmaps(true);
        m_tiles.reset(needsTiles ? size : platform::Size());
        sizeSelectionLayerToClipView();
    }
    m_singleNeedsDisplay = true;
    setNeedsLayout();
    postSizeChanged();
}

// A fitted picture is drawn as one bitmap, so turning this on ends tiling at once. Turning it off
// only records the flag; setContentSize makes the choice of tiling.
void TLImageView::setScalesToFit(bool flag)
{
    if (flag == m_scalesToFit)
        return;
    m_scalesToFit = flag;
    if (flag && m_tiled) {
        m_tiled = false;
        m_tiles.clear();
        m_singleNeedsDisplay = true;
        setNeedsLayout();
    }
}

void TLImageView::sizeViewToEnclosingClipView()
{
    TLImageClipView *clip = enclosingClipView();
    if (!clip)
        return;
    const platform::Size display = contentDisplaySize();
    const int w = static_cast<int>(std::ceil(std::max(display.width, clip->frame().size.width)));
    const int h = static_cast<int>(std::ceil(std::max(display.height, clip->frame().size.height)));
    move(0, 0);
    resize(w, h);
    sizeSelectionLayerToClipView();
}

// The 5 points around the content leave room for handles, which reach 4 points past the
// selection's frame.
void TLImageView::sizeSelectionLayerToClipView()
{
    const platform::Rect content = contentFrame();
    if (!enclosingClipView()) {
        m_selectionFrame = content.insetBy(-5, -5);
    } else {
        m_selectionFrame = visibleRect().intersection(content).insetBy(-5, -5);
    }
    update();
}

TLImageClipView *TLImageView::enclosingClipView() const
{
    return qobject_cast<TLImageClipView *>(parentWidget());
}

// The clip view measures y downwards. With a view height of 1000, a shown range of 100 to 400
// becomes 600 to 900 here.
platform::Rect TLImageView::visibleRect() const
{
    TLImageClipView *clip = enclosingClipView();
    if (!clip)
        return bounds();
    const platform::Rect shown = clip->documentVisibleRect();
    return platform::Rect(shown.minX(), height() - shown.maxY(), shown.size.width, shown.size.height);
}

void TLImageView::scrollPoint(platform::Point point)
{
    if (TLImageClipView *clip = enclosingClipView())
        clip->scrollToPoint({point.x, height() - point.y});
}

// MARK: Layout

void TLImageView::setNeedsLayout()
{
    // Many requests in one turn of the event loop lead to one queued layout. A paint may do the
    // layout first, and then the queued call finds the flag cleared and does nothing. The timer is
    // bound to this view, so it cannot fire after the view is gone.
    m_needsLayout = true;
    update();
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutQueued = false;
        layoutIfNeeded();
    });
}

void TLImageView::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    // Cleared before the work, so a request made during layout is kept for the next pass.
    m_needsLayout = false;
    layoutSublayers();
}

void TLImageView::layoutSublayers()
{
    if (m_suspendLayout)
        return;
    if (m_tiled) {
        setTiledLayersNeedDisplayInRect(visibleRect());
    } else {
        // Fitting starts from the delegate's own size because m_contentSize is a result of the
        // fit, stored further down; using it would feed one fit into the next.
        const platform::Size z = m_scalesToFit ? (m_delegate ? m_delegate->contentSize() : platform::Size())
                                               : contentDisplaySize();
        platform::Rect r(platform::Point(), z);
        if (z.width != 0 && z.height != 0) {
            // A centred bitmap keeps its size and moves to a whole backing pixel, so it is
            // shown pixel for pixel; a fitted one grows to whole pixels.
            r = m_scalesToFit ? ScaleRectUp(r, bounds(), true) : CenterRect(r, bounds());
            const double scale = devicePixelRatioF();
            if (m_scalesToFit) {
                // Both edges move outwards: at scale 2, a range of 10.3 to 50.2 becomes 10 to
                // 50.5.
                const double x0 = std::floor(r.minX() * scale) / scale, y0 = std::floor(r.minY() * scale) / scale;
                const double x1 = std::ceil(r.maxX() * scale) / scale, y1 = std::ceil(r.maxY() * scale) / scale;
                r = platform::Rect(x0, y0, x1 - x0, y1 - y0);
            } else {
                r.origin = alignedToBacking(r.origin, scale);
            }
        }
        m_singleFrame = r;
        if (m_scalesToFit)
            m_selectionFrame = r;
        else
            sizeSelectionLayerToClipView();
        // In a fitted view the frame decides the content size. It is assigned directly because
        // setContentSize would ask for another layout.
        const platform::Size unrotated = turned(r.size);
        if (unrotated != m_contentSize && m_scalesToFit)
            m_contentSize = unrotated;
    }
    update();
    postSizeChanged();
}

void TLImageView::postSizeChanged()
{
    platform::NotificationCenter::defaultCenter()->post(TLImageSizeChanged, this);
}

void TLImageView::viewWillStartLiveResize()
{
    m_inLiveResize = true;
}

// During the resize a fitted bitmap was only stretched; marking it stale here has it drawn once at
// its final size.
void TLImageView::viewDidEndLiveResize()
{
    m_inLiveResize = false;
    if (m_scalesToFit) {
        m_singleNeedsDisplay = true;
        update();
    }
}

void TLImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout();
    updateTrackingAreas();
}

bool TLImageView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        attachToClipView();
    else if (event->type() == QEvent::WindowDeactivate)
        hideSelectionInfo();
    return QWidget::event(event);
}

void TLImageView::attachToClipView()
{
    // Repeated calls for the same clip view must not connect twice, or each scroll would be
    // handled more than once. A change of parent drops the old connection first.
    TLImageClipView *clip = enclosingClipView();
    if (clip == m_clipView && (clip == nullptr || m_clipConnection))
        return;
    disconnect(m_clipConnection);
    m_clipView = clip;
    if (clip)
        m_clipConnection = connect(clip, &TLImageClipView::boundsChanged, this, &TLImageView::clipViewBoundsDidChange);
    sizeSelectionLayerToClipView();
}

// Scrolling moves the selection layer's frame and brings in tiles that have to be marked before
// they are drawn.
void TLImageView::clipViewBoundsDidChange()
{
    sizeSelectionLayerToClipView();
    setTiledLayersNeedDisplayInRect(visibleRect());
    updateTrackingAreas();
}

// MARK: Transform and redisplay

void TLImageView::setTransform(const TLTransform &transform)
{
    m_transform = transform;
    setNeedsLayout();
    setTiledLayersNeedDisplayInRect(visibleRect());
}

void TLImageView::refresh()
{
    // New pixels for the same geometry (another page, another filter): every bitmap goes,
    // tiles included, or a tiled view would go on showing the old picture.
    dropBitmaps(false);
    if (m_tiled)
        m_tiles.reset(m_contentSize);
    setTiledLayersNeedDisplayInRect(visibleRect());
    update();
}

// Pass true only when the same picture changes zoom: the coarse bitmap is then still right, while
// the single bitmap and the tiles belong to the old size.
void TLImageView::dropBitmaps(bool keepCoarse)
{
    m_single = QImage();
    m_singleNeedsDisplay = true;
    if (!keepCoarse) {
        m_coarse = QImage();
        m_coarseSourceSize = platform::Size();
    }
    m_tiles.discardAll();
}

// Maps unrotated content, y up from its lower left corner, into the view. The content's centre
// moves to the origin, is rotated and flipped there, then lands on the middle of the display
// frame; without the first step it would swing around its corner. `size` must be unrotated, since
// the rotation itself turns it.
QTransform TLImageView::contentToView(platform::Size size) const
{
    const platform::Rect frame = displayFrame();
    TLTransform layer = m_transform;
    // The picture is turned the other way from the content's own axes, so quarter turns
    // change sign: a rotation of 90 shows turned clockwise.
    if (layer.rotation() == 90)
        layer.setRotation(-90);
    else if (layer.rotation() == -90)
        layer.setRotation(90);
    return QTransform::fromTranslate(-size.width * 0.5, -size.height * 0.5) * layer.affineTransform().toQTransform()
           * QTransform::fromTranslate(frame.midX(), frame.midY());
}

QTransform TLImageView::contentToWidget(platform::Size size) const
{
    // Flips to the widget's downward y: at a height of 600, y 0 lands on 600.
    return contentToView(size) * QTransform(1, 0, 0, -1, 0, height());
}

// The single bitmap's frame comes from the last layout, whereas a tiled one is computed on each
// call, with its origin on a whole backing pixel so that tiles are not resampled.
platform::Rect TLImageView::displayFrame() const
{
    if (!m_tiled)
        return m_singleFrame;
    platform::Rect frame = contentFrame();
    const double scale = devicePixelRatioF();
    frame.origin = alignedToBacking(frame.origin, scale);
    return frame;
}

// Gives the bounding box of the mapped rectangle, or an empty one when the transform cannot be
// undone, in which case no tile is visited.
platform::Rect TLImageView::viewRectToContent(platform::Rect rect) const
{
    bool invertible = false;
    const QTransform inverse = contentToView(m_contentSize).inverted(&invertible);
    if (!invertible)
        return platform::Rect();
    return platform::Rect::fromQRectF(inverse.mapRect(rect.toQRectF()));
}

platform::Rect TLImageView::visibleContentRect() const
{
    return viewRectToContent(visibleRect());
}

TLImageView::TileRange TLImageView::tilesMeeting(platform::Rect contentRect) const
{
    TileRange range;
    // Clipping to the content first keeps the indexes of scrolled-past edges within the grid.
    const platform::Rect area = contentRect.intersection(platform::Rect(platform::Point(), m_contentSize));
    if (area.isEmpty() || m_tiles.rows() == 0)
        return range;
    const double side = TLImageTiles::kTileSide;
    auto index = [side](double v, qint32 count) {
        return std::clamp(static_cast<qint32>(std::floor(v / side)), 0, count - 1);
    };
    range.firstCol = index(area.minX(), m_tiles.cols());
    // The far edge is exclusive. An area from 0 to 2048 would give column 2 by plain division;
    // stepping just below 2048 gives column 1, the last one it touches.
    range.lastCol = index(std::nextafter(area.maxX(), area.minX()), m_tiles.cols());
    range.firstRow = index(area.minY(), m_tiles.rows());
    range.lastRow = index(std::nextafter(area.maxY(), area.minY()), m_tiles.rows());
    return range;
}

// Moves unrendered tiles in the area to the waiting state that drawPendingTiles looks for. Tiles
// already waiting or drawn are left alone, so calling this on every paint and scroll costs little
// and does not redraw anything.
void TLImageView::setTiledLayersNeedDisplayInRect(platform::Rect rect)
{
    if (!m_tiled)
        return;
    const platform::Rect content = viewRectToContent(rect);
    const TileRange range = tilesMeeting(content);
    bool marked = false;
    for (qint32 r = range.firstRow; r <= range.lastRow; ++r) {
        for (qint32 c = range.firstCol; c <= range.lastCol; ++c) {
            if (!m_tiles.boundsOfTile(r, c).intersects(content))
                continue;
            TLImageTiles::Tile &tile = m_tiles.tileAt(r, c);
            if (tile.unrendered) {
                tile.unrendered = false;
                tile.needsDisplay = true;
                marked = true;
            }
        }
    }
    if (marked)
        update();
}

// MARK: Drawing

QImage TLImageView::drawContent(platform::Rect bounds, platform::Rect source, double pixelsPerPoint)
{
    const int w = pixelsFor(bounds.size.width, pixelsPerPoint);
    const int h = pixelsFor(bounds.size.height, pixelsPerPoint);
    if (!m_delegate || w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels, which would show through wherever the delegate paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    // y up over the bitmap's whole-pixel height, so `bounds` sits against its top edge as
    // the painting expects.
    platform::GraphicsContext context(painter, h / pixelsPerPoint);
    // Puts the top of `bounds` on the bitmap's top row, the placement bitmapRect assumes. For a
    // tile with y from 1024 to 2048 and 1024 rows at scale 1, y shifts by -1024.
    painter.translate(-bounds.minX(), h / pixelsPerPoint - bounds.maxY());
    painter.setClipRect(bounds.toQRectF());
    if (!m_delegate->drawInRect(bounds, source, &context)) {
        m_waitingForContent = true;
        return QImage();
    }
    return image;
}

// The delegate's side of the waiting protocol: after refusing a draw it calls this, and the paint
// it triggers asks for the pixels again.
void TLImageView::contentBecameReady()
{
    m_waitingForContent = false;
    update();
}

void TLImageView::drawSingleLayerIfNeeded()
{
    // The frame is as displayed, so it is turned back: the bitmap is drawn unrotated and the
    // painting rotates it.
    const platform::Size boundsSize = turned(m_singleFrame.size);
    const double scale = devicePixelRatioF();
    const QSize wanted(pixelsFor(boundsSize.width, scale), pixelsFor(boundsSize.height, scale));
    const bool current = !m_single.isNull() && !m_singleNeedsDisplay && m_single.size() == wanted;
    // While the window is being resized the old bitmap is stretched instead.
    if (current || (m_inLiveResize && !m_single.isNull()))
        return;
    QImage drawn = drawContent(platform::Rect(platform::Point(), boundsSize), platform::Rect(platform::Point(), sourceSize()),
                               scale);
    // Not drawn yet: an older bitmap goes on showing until it is.
    if (drawn.isNull() && m_waitingForContent)
        return;
    // A failed draw is stored as well and the mark cleared, so that isDisplayComplete() does not
    // wait for it forever.
    m_single = std::move(drawn);
    m_singleNeedsDisplay = false;
}

// Returns true only while the coarse picture waits for a decode. It stays valid across zooms
// because it is compared by source size, not by content size.
bool TLImageView::drawCoarseIfNeeded()
{
    const platform::Size source = sourceSize();
    if (!m_coarse.isNull() && m_coarseSourceSize == source)
        return false;
    const double longer = std::max(m_contentSize.width, m_contentSize.height);
    if (longer <= 0)
        return false;
    // The longer side gets at most about kCoarseSide pixels, and small content no more than the
    // screen can show.
    const double scale = std::min(devicePixelRatioF(), kCoarseSide / longer);
    // Tiles whose pixels are there go on being drawn, paint after paint, while the coarse
    // picture is decoded: only tiles that wait for a decode stop the painting.
    const bool tilesWaiting = m_waitingForContent;
    QImage drawn = drawContent(platform::Rect(platform::Point(), m_contentSize), platform::Rect(platform::Point(), source),
                               scale);
    if (drawn.isNull() && m_waitingForContent) {
        m_waitingForContent = tilesWaiting;
        return true;
    }
    m_coarseScale = scale;
    m_coarse = std::move(drawn);
    m_coarseSourceSize = source;
    return false;
}

// Paints pass a time budget so that scrolling stays responsive; tiles left over keep their mark
// and are drawn by later paints. displayIfNeeded passes none and draws them all in one go unless a
// decode is pending.
void TLImageView::drawPendingTiles(bool budgeted)
{
    const float z = zoom();
    // Rejects zero, negative and NaN zooms before the division below.
    if (!(z > 0))
        return;
    const double scale = devicePixelRatioF();
    const platform::Rect visible = visibleContentRect();
    const TileRange range = tilesMeeting(visible);
    QElapsedTimer timer;
    timer.start();
    for (qint32 r = range.firstRow; r <= range.lastRow; ++r) {
        for (qint32 c = range.firstCol; c <= range.lastCol; ++c) {
            TLImageTiles::Tile &tile = m_tiles.tileAt(r, c);
            if (!tile.needsDisplay)
                continue;
            // Checked between tiles, so one slow tile can overrun the budget but is never left
            // half drawn.
            if (budgeted && timer.elapsed() > kTileTimeBudgetMs)
                return;
            const platform::Rect b = tile.bounds;
            // Content points become source pixels: at zoom 2, a tile from x 1024 to 2048 reads
            // pixels 512 to 1024.
            const platform::Rect source(b.minX() / z, b.minY() / z, b.size.width / z, b.size.height / z);
            QImage drawn = drawContent(b, source, scale);
            // The rest waits for the same decode.
            if (drawn.isNull() && m_waitingForContent)
                return;
            m_tiles.store(tile, std::move(drawn), visible);
        }
    }
}

// Draws everything visible into the caches without painting the widget, following the same order
// as paintEvent: layout fixes the frames, then a changed backing scale drops old bitmaps, then
// drawing fills the gaps.
void TLImageView::displayIfNeeded()
{
    layoutIfNeeded();
    followBackingScale();
    m_waitingForContent = false;
    if (!m_delegate)
        return;
    if (m_tiled) {
        setTiledLayersNeedDisplayInRect(visibleRect());
        drawPendingTiles(false);
    } else {
        drawSingleLayerIfNeeded();
    }
}

bool TLImageView::isDisplayComplete() const
{
    if (!m_delegate)
        return true;
    if (m_needsLayout)
        return false;
    // A bitmap that could not be drawn counts as done: asking again would not help.
    if (!m_tiled)
        return m_singleFrame.isEmpty() || !m_singleNeedsDisplay;
    // A tile that has no record has never been drawn or was dropped, so it counts as missing.
    return !anyTile(tilesMeeting(visibleContentRect()), [](const TLImageTiles::Tile *tile) {
        return !tile || tile->unrendered || tile->needsDisplay;
    });
}

// Looks tiles up without creating records, so the test has to accept null.
bool TLImageView::anyTile(const TileRange &range,
                          const std::function<bool(const TLImageTiles::Tile *tile)> &test) const
{
    for (qint32 r = range.firstRow; r <= range.lastRow; ++r)
        for (qint32 c = range.firstCol; c <= range.lastCol; ++c)
            if (test(m_tiles.existingTile(r, c)))
                return true;
    return false;
}

void TLImageView::followBackingScale()
{
    const double scale = devicePixelRatioF();
    if (m_pixelsPerPoint == scale)
        return;
    // Moved to a screen of another backing scale: every bitmap is drawn again for it.
    if (m_pixelsPerPoint != 0)
        dropBitmaps(false);
    m_pixelsPerPoint = scale;
}

void TLImageView::paintEvent(QPaintEvent *event)
{
    // Layout has to come first because it sets the frames from which bitmap sizes and visible
    // tiles are worked out.
    layoutIfNeeded();
    followBackingScale();
    // Each paint asks the delegate afresh; an answer that it is still decoding sets this again.
    m_waitingForContent = false;
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setClipRegion(event->region());
    paintImage(painter);
    paintSelection(painter);
    paintSelectionInfo(painter);
    // Ended before the signal below goes out, so that a receiver does not run while this widget
    // still has an active painter.
    painter.end();

    // While the delegate decodes, the next paint comes with contentBecameReady().
    if (isDisplayComplete())
        Q_EMIT displayCompleted();
    else if (!m_waitingForContent)
        QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
}

void TLImageView::paintImage(QPainter &painter)
{
    m_showingProgress = false;
    if (!m_delegate || m_contentSize.width <= 0 || m_contentSize.height <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = devicePixelRatioF();
    if (!m_tiled) {
        drawSingleLayerIfNeeded();
        m_showingProgress = m_single.isNull() && m_waitingForContent;
        if (m_showingProgress)
            paintProgress(painter);
        if (!m_single.isNull()) {
            // The bitmap's unrotated bounds, which the transform turns into the frame.
            const platform::Size boundsSize = turned(m_singleFrame.size);
            const QTransform toWidget = contentToWidget(boundsSize);
            const platform::Rect target(platform::Point(), boundsSize);
            // Stretched over the frame while a live resize keeps an older bitmap.
            const double pixelsPerPoint = m_inLiveResize ? m_single.width() / std::max(1e-9, boundsSize.width) : scale;
            const platform::Rect covered = m_inLiveResize ? target : bitmapRect(target, m_single, pixelsPerPoint);
            paintBitmap(painter, toWidget, covered, m_single, QRectF(m_single.rect()));
        }
        painter.restore();
        return;
    }

    setTiledLayersNeedDisplayInRect(visibleRect());
    const platform::Rect visible = visibleContentRect();
    const TileRange range = tilesMeeting(visible);
    // The tiles first, then the coarse picture for those still missing: what shows while they
    // are drawn. In this order a delegate that has to decode first decodes once for both.
    drawPendingTiles(true);
    const bool coarseWaiting =
        anyTile(range, [](const TLImageTiles::Tile *tile) { return !tile || tile->image.isNull(); })
        && drawCoarseIfNeeded();

    const QTransform toWidget = contentToWidget(m_contentSize);
    // Zero stands for no coarse picture and skips that branch below.
    const double coarseScale = m_coarse.isNull() ? 0 : m_coarseScale;
    bool painted = false;
    for (qint32 r = range.firstRow; r <= range.lastRow; ++r) {
        for (qint32 c = range.firstCol; c <= range.lastCol; ++c) {
            TLImageTiles::Tile &tile = m_tiles.tileAt(r, c);
            const platform::Rect b = tile.bounds;
            if (!tile.image.isNull()) {
                // Stamping visible tiles on each paint makes those that left view longest ago the
                // first to be dropped.
                m_tiles.touch(tile);
                paintBitmap(painter, toWidget, bitmapRect(b, tile.image, scale), tile.image, QRectF(tile.image.rect()));
                painted = true;
            } else if (coarseScale > 0) {
                // Bitmap rows count from the top, so the offset is taken from the content's upper
                // edge. With a content height of 4096 and a coarse scale of 0.25, a tile from y 0
                // to 1024 reads rows 768 to 1024.
                const QRectF pixels(b.minX() * coarseScale, (m_contentSize.height - b.maxY()) * coarseScale,
                                    b.size.width * coarseScale, b.size.height * coarseScale);
                paintBitmap(painter, toWidget, b, m_coarse, pixels);
                painted = true;
            }
        }
    }
    // Progress shows only when not a single tile or coarse piece was painted; otherwise the
    // partial picture is left undisturbed.
    m_showingProgress = !painted && (m_waitingForContent || coarseWaiting);
    if (m_showingProgress)
        paintProgress(painter);
    painter.restore();
}

// MARK: Selection

void TLImageView::paintSelection(QPainter &painter)
{
    if (m_selectionHidden || !m_selection.hasSelection())
        return;
    // In a tiled view the origin has to be the pixel-aligned one the tiles use, or the frame would
    // sit a fraction off the picture.
    const platform::Rect content = m_tiled ? displayFrame() : contentFrame();
    painter.save();
    const QRectF clip = m_selectionFrame.toQRectF();
    platform::GraphicsContext context(painter, height());
    painter.setClipRect(clip, Qt::IntersectClip);
    // The selection draws relative to the content's corner, so the painter moves there and the
    // area is shifted back by the same amount. The clip is set before the move because
    // m_selectionFrame is in view coordinates.
    painter.translate(content.minX(), content.minY());
    platform::Rect area = m_selectionFrame;
    area.origin = platform::Point{area.minX() - content.minX(), area.minY() - content.minY()};
    // Any part other than Outside (0) makes the selection active, which brings in the grid and the
    // brighter handles.
    m_selection.drawInRect(area, zoom(), selectionTransform(), m_constrainSelection != 0, m_selectionPart != 0,
                           &context);
    painter.restore();
}

platform::Rect TLImageView::selectionDisplayFrame() const
{
    return m_selection.displayFrameWithScale(zoom(), selectionTransform());
}

// `rect` is relative to the content and is stored in image pixels, so a later zoom moves the
// selection along with the picture.
void TLImageView::setSelectionDisplayFrame(platform::Rect rect)
{
    m_selection.setDisplayFrame(rect, zoom(), selectionTransform());
    selectionDidChange(rect);
}

void TLImageView::setSelectionNaturalFrame(platform::Rect rect)
{
    m_selection.setFrame(rect);
    selectionDidChange(rect);
}

// Shared end of both setters. Exactly the zero rectangle hides the selection. Observers are told
// last, once the hidden flag is up to date, and even when the same rectangle is set again.
void TLImageView::selectionDidChange(platform::Rect rect)
{
    m_selectionHidden = rect == platform::Rect();
    if (m_selectionHidden)
        hideSelectionInfo();
    update();
    updateTrackingAreas();
    platform::NotificationCenter::defaultCenter()->post(TLImageSelectionChanged, this);
}

// Expects a point relative to the content's corner, not to the view. Zoom, transform and
// constraint are those paintSelection uses, so a click hits the handle that is drawn.
qint32 TLImageView::pointInSelection(platform::Point point) const
{
    return m_selection.pointInSelection(point, zoom(), selectionTransform(), m_constrainSelection != 0);
}

QList<TLSelectionHandle> TLImageView::selectionControlPointRects() const
{
    return m_selection.controlPointRectsWithScale(zoom(), selectionTransform(), m_constrainSelection != 0);
}
