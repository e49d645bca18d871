#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLFileDropTarget.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Image/TLImageSelection.h"
#include "Tessellaray/Source/Image/TLImageTiles.h"

#include <QCursor>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QTimer;
class TLImageClipView;

namespace platform {
class GraphicsContext;
class Menu;
} // namespace platform

inline const QString TLImageSizeChanged = QStringLiteral("TLImageSizeChanged");
inline const QString TLImageSelectionChanged = QStringLiteral("TLImageSelectionChanged");

// What the image view needs from the window that shows it: the view draws no pixels itself,
// it asks its delegate to draw parts of the content into its bitmaps, and asks it for the
// zoom, the sizes and the transform. The image window controller implements it.
//
// Every call comes on the main thread. drawInRect() is called while the view paints, for
// each bitmap the first time it is needed; it must draw synchronously into the context and
// keep no reference to it. When the pixels for it need a long decode first, or reading them
// takes long, it draws nothing and answers false instead, does that work in the background,
// and calls the view's contentBecameReady() when done: the view then asks again.
class TLImageViewDelegate
{
public:
    virtual ~TLImageViewDelegate() = default;

    // Maps the selection's image-pixel rectangle into content coordinates at zoom 1.
    virtual platform::AffineTransform affineTransform() const = 0;
    // Draws the part `sourceRect` of the content (unrotated, y up, at zoom 1) into `rect` of
    // the context (y up). The context is already clipped to the bitmap being drawn. False when
    // nothing was drawn because the pixels are still being decoded.
    virtual bool drawInRect(platform::Rect rect, platform::Rect sourceRect, platform::GraphicsContext *context) = 0;
    // The view's context menu; may be null.
    virtual platform::Menu *menu() const = 0;
    // The content is turned a quarter turn (rotation 90 or -90).
    virtual bool sideways() const = 0;
    // The content's size at zoom 1 in the orientation shown on screen.
    virtual platform::Size contentSize() const = 0;
    // The content's size at the current zoom in the orientation shown on screen.
    virtual platform::Size currentSize() const = 0;
    // Points on screen per content unit.
    virtual float currentZoom() const = 0;
};

// The document view of an image window: shows one still image, turned and mirrored by a
// transform, with a selection drawn over it. It sits in a scroll area whose viewport is a
// TLImageClipView, which keeps it centred and asks it to fit itself to the visible area.
//
// Coordinates at this interface are y-up, in points, with the origin at the bottom-left of
// the view; the conversion to Qt's y-down widget coordinates is done in this class only.
//
// The view has no compositor to lean on, so it keeps its own bitmaps:
// - content up to 2000 points on each side is one bitmap of the zoomed content, drawn once
//   by the delegate and painted under the transform;
// - larger content is cut into 1024-point tiles (TLImageTiles). A tile is drawn once, when it
//   first comes into the visible rectangle; scrolling and transform changes draw only tiles not
//   drawn before. Tiles live in a cache bounded in bytes: the least recently shown tiles that
//   are out of view are dropped when it overflows, so memory stays bounded at every zoom.
//   A coarse bitmap of the whole content (at most kCoarseSide pixels on its longer side)
//   stands in for tiles not drawn yet; it survives zoom changes.
// All drawing happens on the main thread, inside paint events: the delegate's image model is
// used by one thread at a time and the window controller owns it. To keep the window
// responsive a paint draws tiles for at most kTileTimeBudgetMs (at least one tile), paints the
// coarse bitmap where tiles are still missing, and asks for another paint for the rest. A tile
// is painted only once it is complete. Every bitmap is asked for at the pixels it has, so the
// coarse one never costs a drawing of the whole picture at full size. While the delegate
// decodes in the background (it answered false) the view shows what it has, or a loading note
// when it has nothing, and paints again when told the content is ready.
//
// Its input side (scrolling keys, selection drags, cursors, the size read-out and dropped
// files) is in TLImageViewInput.cpp.
class TLImageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kUntiledLimit = 2000;
    static constexpr double kCoarseSide = 1024;
    static constexpr int kTileTimeBudgetMs = 40;

    explicit TLImageView(QWidget *parent = nullptr);
    ~TLImageView() override;

    // The delegate is not owned; its owner clears it before going away.
    TLImageViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLImageViewDelegate *delegate);

    bool scalesToFit() const { return m_scalesToFit; }
    void setScalesToFit(bool flag);
    // The content's size at the current zoom, unrotated.
    platform::Size contentSize() const { return m_contentSize; }
    void setContentSize(platform::Size size);
    bool tiled() const { return m_tiled; }
    bool suspendLayout() const { return m_suspendLayout; }
    void setSuspendLayout(bool flag) { m_suspendLayout = flag; }
    // Nothing here animates; the flags are kept for the window controller's state handling.
    bool suspendAnimations() const { return m_suspendAnimations; }
    void setSuspendAnimations(bool flag) { m_suspendAnimations = flag; }
    bool animateSelection() const { return m_animateSelection; }
    void setAnimateSelection(bool flag) { m_animateSelection = flag; }
    qint32 constrainSelection() const { return m_constrainSelection; }
    void setConstrainSelection(qint32 tag) { m_constrainSelection = tag; }
    qint32 selectionPart() const { return m_selectionPart; }
    void setSelectionPart(qint32 part) { m_selectionPart = part; }
    bool newSelection() const { return m_newSelection; }
    void setNewSelection(bool flag) { m_newSelection = flag; }
    TLImageSelection *selection() { return &m_selection; }
    const TLImageSelection *selection() const { return &m_selection; }

    // contentSize with its sides exchanged when the delegate is sideways: the size on screen.
    platform::Size contentDisplaySize() const;
    // Where the content is on screen: contentDisplaySize centred in the bounds.
    platform::Rect contentFrame() const;
    // The view's frame in its clip view's document space (origin 0, 0) and its bounds, in
    // whole points: fitting to the clip view rounds a fractional content size up.
    platform::Rect frame() const { return platform::Rect(0, 0, width(), height()); }
    platform::Rect bounds() const { return frame(); }
    // The part of the bounds the clip view shows; the bounds without a clip view.
    platform::Rect visibleRect() const;
    TLImageClipView *enclosingClipView() const;
    // Scrolls so that the point (in view coordinates) is the top-left of the visible area.
    void scrollPoint(platform::Point point);

    void setTransform(const TLTransform &transform);
    TLTransform transform() const { return m_transform; }
    // Drops every drawn bitmap, so the content is drawn again (a new page, a new filter).
    void refresh();
    void sizeViewToEnclosingClipView();
    void sizeSelectionLayerToClipView();
    // Marks for drawing the tiles never drawn that meet the rectangle (view coordinates).
    void setTiledLayersNeedDisplayInRect(platform::Rect rect);

    // Lays the content out now when it was marked for layout.
    void layoutIfNeeded();
    // Draws every bitmap the visible area still needs, without the time budget.
    void displayIfNeeded();
    // True when what is in view is painted from its final bitmaps, no coarse stand-ins.
    bool isDisplayComplete() const;
    // The delegate finished a background decode: what it could not draw is asked for again.
    void contentBecameReady();
    // The delegate answered that it is decoding, and has not said it is done.
    bool isWaitingForContent() const { return m_waitingForContent; }
    // The last paint had nothing of the picture to show while it is decoded, and said that it
    // is loading.
    bool isShowingProgress() const { return m_showingProgress; }
    // Between these the single bitmap is not redrawn; it is redrawn once at the end.
    void viewWillStartLiveResize();
    void viewDidEndLiveResize();

    // The tiles of a tiled view (none otherwise) and the cache's bound in bytes.
    const TLImageTiles &tiles() const { return m_tiles; }
    void setTileCacheLimit(qint64 bytes) { m_tiles.setByteLimit(bytes); }

    // The selection, as the window controller and the mouse handling use it: the display
    // frame is content-relative (from contentFrame's origin), the natural frame is in image
    // pixels.
    platform::Rect selectionDisplayFrame() const;
    void setSelectionDisplayFrame(platform::Rect rect);
    platform::Rect selectionNaturalFrame() const { return m_selection.frame(); }
    void setSelectionNaturalFrame(platform::Rect rect);
    void clearSelection() { setSelectionNaturalFrame(platform::Rect()); }
    bool hasSelection() const { return m_selection.hasSelection(); }
    qint32 pointInSelection(platform::Point point) const;
    QList<TLSelectionHandle> selectionControlPointRects() const;
    bool selectionLayerHidden() const { return m_selectionHidden; }

    // MARK: Mouse, keys, cursors and drops

    // A part of the view with the cursor the pointer takes over it. Handle areas (controlPoint)
    // also show the selection's size while the pointer is over them. Rectangles are in view
    // coordinates.
    struct TrackingArea
    {
        platform::Rect rect;
        qint32 part = 0;
        QCursor cursor;
        bool controlPoint = false;
        // Whether the pointer was inside at the last move; a new area assumes it is.
        bool inside = true;
    };
    const QList<TrackingArea> &cursorTrackingAreas() const { return m_cursorTrackingAreas; }
    // The areas for the pointer's state: one over the visible rectangle while a part is
    // dragged; otherwise the crosshair, the selection's body and its handles.
    void updateTrackingAreas();

    // The anchor of a drag (content-relative) and when the button went down (Clock seconds);
    // both unset between drags.
    std::optional<platform::Point> downPoint() const { return m_downPoint; }
    std::optional<double> downTime() const { return m_downTime; }
    // Repeats every 0.1 s while the button is down, scrolling towards a pointer outside the
    // visible area; null between drags.
    QTimer *dragTimer() const { return m_dragTimer; }
    // The timer's action.
    void dragTimer(QTimer *timer);

    // The rectangle (content-relative) a drag to the point gives. It may change the dragged
    // part (crossing the fixed corner or edge) and, while moving, the anchor.
    platform::Rect currentDragRect(platform::Point point);

    // The selection's size on screen, in points, beside the handle of the part.
    void showSelectionInfoForPart(qint32 part);
    void hideSelectionInfo();
    bool selectionInfoHidden() const { return m_selectionInfoHidden; }
    QString selectionInfoText() const { return m_selectionInfoText; }
    // In view coordinates, whole points.
    platform::Rect selectionInfoFrame() const { return m_selectionInfoFrame; }

    // Where dropped files go: by default the application object; tests put a stand-in here.
    using FileOpener = TLFileDropTarget::FileOpener;
    void setFileOpener(FileOpener opener) { m_fileDrop.setFileOpener(std::move(opener)); }

    // A drag over the view: refused when its source is in this program (source non-null),
    // otherwise the open bezel follows it (screenPoint: y-up screen coordinates).
    bool draggingEntered(const QObject *source, platform::Point screenPoint)
    {
        return m_fileDrop.draggingEntered(source, screenPoint);
    }
    bool draggingUpdated(const QObject *source, platform::Point screenPoint)
    {
        return m_fileDrop.draggingUpdated(source, screenPoint);
    }
    void draggingExited() { m_fileDrop.draggingExited(); }
    // Whether the drop holds files that some document type opens; hides the bezel when not.
    bool prepareForDragOperation(const QMimeData *mimeData) { return m_fileDrop.prepareForDragOperation(mimeData); }
    // Opens the dropped files; always answers true, as the drop has been taken.
    bool performDragOperation(const QMimeData *mimeData) { return m_fileDrop.performDragOperation(mimeData, this); }
    void concludeDragOperation() { m_fileDrop.concludeDragOperation(); }

Q_SIGNALS:
    // After a paint that left nothing in view to draw later.
    void displayCompleted();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct TileRange
    {
        qint32 firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
    };

    void setNeedsLayout();
    void layoutSublayers();
    void selectionDidChange(platform::Rect rect);
    void clipViewBoundsDidChange();
    void attachToClipView();
    void postSizeChanged();
    float zoom() const;
    // The size with its sides exchanged while the delegate is sideways.
    platform::Size turned(platform::Size size) const;
    platform::AffineTransform selectionTransform() const;
    // The content at zoom 1, unrotated: what the delegate's source rectangles measure.
    platform::Size sourceSize() const;
    // Where the content shows (display orientation, view coordinates): the single bitmap's
    // frame, or the content frame with its origin on a backing pixel.
    platform::Rect displayFrame() const;
    // Unrotated content of `size` (y up, from its bottom-left), centred on the display frame,
    // into the view's y-up coordinates.
    QTransform contentToView(platform::Size size) const;
    // The same into the widget's y-down coordinates.
    QTransform contentToWidget(platform::Size size) const;
    platform::Rect viewRectToContent(platform::Rect rect) const;
    // The visible rectangle in unrotated content coordinates.
    platform::Rect visibleContentRect() const;
    TileRange tilesMeeting(platform::Rect contentRect) const;
    // Whether a tile of the range passes the test (given null for a tile never made).
    bool anyTile(const TileRange &range, const std::function<bool(const TLImageTiles::Tile *tile)> &test) const;
    // Null, and the view waiting, when the delegate could not draw yet.
    QImage drawContent(platform::Rect bounds, platform::Rect source, double pixelsPerPoint);
    void dropBitmaps(bool keepCoarse);
    void followBackingScale();
    void drawSingleLayerIfNeeded();
    // True when the delegate is decoding for it, so there is none yet.
    bool drawCoarseIfNeeded();
    void drawPendingTiles(bool budgeted);
    void paintImage(QPainter &painter);
    void paintSelection(QPainter &painter);
    void paintSelectionInfo(QPainter &painter);
    void paintProgress(QPainter &painter);
    // A rounded, half-transparent box with a line of text, in widget coordinates.
    void paintInfoBox(QPainter &painter, const QRectF &box, const QString &text);

    // Widget (y down) to view coordinates (y up).
    platform::Point viewPoint(QPointF widgetPoint) const;
    // A mouse location clamped into the content and made content-relative.
    platform::Point eventPoint(QPointF widgetPoint) const;
    // With keepProportions (Shift held), a handle drag keeps the proportions the selection
    // had when the button went down.
    void mouseDragged(platform::Point point, bool keepProportions);
    void endDrag();
    // Enter and exit of the tracking areas and the cursor for a pointer at the view point.
    void pointerMoved(std::optional<platform::Point> point);
    void cursorUpdate(platform::Point point);
    std::optional<platform::Rect> screenFrame() const;

    TLImageViewDelegate *m_delegate = nullptr;
    TLImageSelection m_selection;
    TLTransform m_transform;
    platform::Size m_contentSize;
    bool m_scalesToFit = true;
    bool m_tiled = false;
    bool m_suspendLayout = false;
    bool m_suspendAnimations = false;
    bool m_animateSelection = false;
    bool m_newSelection = false;
    bool m_selectionHidden = true;
    bool m_needsLayout = false;
    bool m_layoutQueued = false;
    bool m_inLiveResize = false;
    bool m_waitingForContent = false;
    bool m_showingProgress = false;
    qint32 m_constrainSelection = 0;
    qint32 m_selectionPart = 0;

    // The single bitmap's frame in view coordinates (display orientation) and its pixels.
    platform::Rect m_singleFrame;
    QImage m_single;
    bool m_singleNeedsDisplay = true;
    TLImageTiles m_tiles;
    // The whole content, small; valid for the source size it was drawn from.
    QImage m_coarse;
    platform::Size m_coarseSourceSize;
    double m_coarseScale = 0;
    // The backing scale the bitmaps were drawn at.
    double m_pixelsPerPoint = 0;

    // Where the selection is drawn, in view coordinates: the visible content and a margin.
    platform::Rect m_selectionFrame;

    QPointer<TLImageClipView> m_clipView;
    QMetaObject::Connection m_clipConnection;

    QList<TrackingArea> m_cursorTrackingAreas;
    std::optional<platform::Point> m_downPoint;
    std::optional<double> m_downTime;
    // The selection's size when the button went down: the proportions a Shift-drag keeps.
    platform::Size m_sizeAtDown;
    QTimer *m_dragTimer = nullptr;
    // Where the last mouse event of a drag was, in the window's coordinates: the timer scrolls
    // towards it, as the pointer stays there while the content moves under it.
    QPointF m_dragWindowPoint;
    // The pointer's last place over the view (view coordinates), while it is over it.
    std::optional<platform::Point> m_pointer;
    bool m_selectionInfoHidden = true;
    QString m_selectionInfoText;
    platform::Rect m_selectionInfoFrame;
    TLFileDropTarget m_fileDrop;
};
