#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Core/TLWindowContentArea.h"
#include "Tessellaray/Source/Image/TLBackgroundDrawing.h"
#include "Tessellaray/Source/Image/TLImageDisplaying.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Image/TLZooming.h"

#include <QPointer>

#include <memory>
#include <optional>

class QScrollArea;
class TLImage;
class TLImageClipView;
class TLImageDocument;
class TLImageFilter;

namespace platform {
class ToolbarItem;
}

// The window controller of one still-image window. It builds the window (a scroll area whose
// viewport is a TLImageClipView holding the TLImageView), draws the image for the view, keeps
// three sizes in step (the image's, the zoomed view's and the window's), answers the window's
// commands (pages, zoom, metadata, new view, external viewers) and writes and applies window
// states.
//
// Sizes: contentSize() is the cropped image at zoom 1 as shown on screen (sides exchanged while
// the image is turned a quarter turn), (-1, -1) until a document is attached; the view keeps
// its zoomed size unturned; the zoom is their ratio, recomputed on demand. Frames are y-up
// screen coordinates. The window's content area, as sized here, is the part that shows the
// image: the menu bar and toolbar on top of it count as decorations.
//
// Main thread only.
class TLImageController : public TLDocumentWindowController,
                          public TLImageViewDelegate,
                          public TLImageDisplaying,
                          public TLFullScreenObserving,
                          public Zooming
{
    Q_OBJECT

public:
    explicit TLImageController(QObject *parent = nullptr);
    ~TLImageController() override;

    // The window of a new image document: made, attached, placed beside the front document
    // window on the screen with the menu bar, given the document's default state, and placed
    // again now that it has its size.
    static TLImageController *makeWindowControllerForDocument(TLImageDocument *document);

    TLImageView *view() const { return m_view; }
    QScrollArea *scrollView() const;
    TLImageDocument *imageDocument() const;

    // The document's pages, filter and selection.
    qint32 pageCount() const;
    std::shared_ptr<TLImageFilter> filter() const;
    void setFilter(std::shared_ptr<TLImageFilter> filter);
    void setValue(const QVariant &value, const QString &filterName, const QString &property);
    platform::Rect selectionFrame() const;
    void setSelectionFrame(platform::Rect rect);
    bool hasSelection() const override;
    void refresh();

    // The transform; the view and the document's thumbnail follow it.
    TLTransform transform() const override { return m_transform; }
    void setTransform(const TLTransform &transform);
    bool sideways() const override { return m_transform.sideways(); }
    // Exchanges the content size's sides after a quarter turn, then fits the view again.
    void rotateWindowFrameAndContents();

    // Zooming.
    platform::Size contentSize() const override { return m_contentSize; }
    void setContentSize(platform::Size size) { m_contentSize = size; }
    platform::Size currentSize() const override;
    void setCurrentSize(platform::Size size);
    float currentZoom() const override;
    void setZoomPercent(float zoom) override;
    // Tag 0 asks for a zoom (the zoom sheet); any other tag is a percentage.
    void setZoom(QObject *sender);
    void makeFullSize(QObject *sender);
    void makeBigger(QObject *sender);
    void makeSmaller(QObject *sender);
    void fillScreen(QObject *sender);
    void runSetZoomSheet();
    bool scalesToFit() const { return m_scalesToFit; }

    // Frames.
    platform::Rect idealFrameForScreen(const std::optional<platform::Screen> &screen) const;
    platform::Rect windowFrameForContentSize(platform::Size size) const;
    void sizeWindowToContent();
    // The window's content area (the image's part of it) for a frame, and back.
    platform::Rect contentRectForFrameRect(const platform::Rect &frame) const;
    platform::Rect frameRectForContentRect(const platform::Rect &content) const;

    // Window-delegate answers.
    platform::Rect windowWillUseStandardFrame() const;
    void windowWillStartLiveResize(bool shiftKeyDown);
    platform::Size windowWillResize(platform::Size proposedFrameSize);
    void windowDidEndLiveResize();
    // Zooms the window to its ideal frame (the window's zoom button).
    void performZoom();
    bool isZoomed() const;

    // Full-screen memory, read by the title and the window state.
    bool fullscreenPreservesZoom() const { return m_fullscreenPreservesZoom; }
    void setFullscreenPreservesZoom(bool preserves) { m_fullscreenPreservesZoom = preserves; }
    platform::Point savedFSWindowTopLeft() const { return m_savedFSWindowTopLeft; }
    platform::Size savedFSWindowContentSize() const { return m_savedFSWindowContentSize; }
    float savedFSZoom() const { return m_savedFSZoom; }

    // Full screen (TLImageControllerFullScreen.cpp). Entering remembers the window's place,
    // content size and zoom and zooms the image to the screen; leaving brings the zoom back and
    // forgets the rest. A failed entry is undone as a leave.
    void windowWillEnterFullScreen() override;
    void windowDidEnterFullScreen() override;
    void windowWillExitFullScreen() override;
    void windowDidExitFullScreen() override;
    void windowDidFailToEnterFullScreen() override;
    void windowDidFailToExitFullScreen() override;
    static platform::Size windowWillUseFullScreenContentSize(platform::Size proposedSize) { return proposedSize; }
    // The toolbar hides with the menu bar in full screen.
    quint64 windowWillUseFullScreenPresentationOptions(quint64 proposedOptions) const override
    {
        return proposedOptions | platform::Window::AutoHideToolbarPresentation;
    }
    // In full screen: the size fitted (never enlarged) and centred in the window's content
    // view, rounded; otherwise the size at the origin.
    platform::Rect fullscreenFrameForContentSize(platform::Size size) const;

    // Selection, crop and copy (TLImageControllerSelection.cpp). The selection lives in the
    // view; the crop in the document's image, nesting; copying puts the selection, at the size
    // it has on screen, on the clipboard as TIFF and PNG.
    void selectAll(QObject *sender);
    void selectNone(QObject *sender);
    // A centred selection of the proportions of the sender's tag, which later drags keep.
    void selectFixedRatio(QObject *sender);
    void cropSelection(QObject *sender);
    void uncrop(QObject *sender);
    void copy(QObject *sender);
    // Quarter turns and mirrors as seen on screen; the thumbnail follows.
    void rotateLeft(QObject *sender);
    void rotateRight(QObject *sender);
    void flipHorizontal(QObject *sender);
    void flipVertical(QObject *sender);
    void removeTransformations(QObject *sender);

    // Pages of files of several images.
    void setPage(QObject *sender);
    void showNextPage(QObject *sender);
    void showPreviousPage(QObject *sender);
    void showPage(quint64 index);
    void stepPage(bool forward);

    // Commands that hand the image to other parts of the program.
    void copyMetadata(QObject *sender);
    void openNewView(QObject *sender);
    void openWithApplication(QObject *sender);
    void openWithViewer(quint32 index);
    void saveForWeb(QObject *sender);
    void showAdjustmentPanel(QObject *sender);

    // The toolbar (TLImageControllerToolbar.cpp): navigation, transform, size and select
    // groups and the info button. The controller is its delegate and the target of its groups,
    // which send the command of the tag of the clicked segment (or of the sender); other tags
    // do nothing. With the option key held the size group's middle segment asks for a zoom
    // and its last one fills the screen.
    TLToolbar *toolbar() const { return m_toolbar; }
    void handleAdjustmentsGroup(QObject *sender);
    void handleFlipGroup(QObject *sender);
    void handleRotateGroup(QObject *sender);
    void handleSizeGroup(QObject *sender);
    // While the option key is held the transform group turns right and flips vertically; on
    // release it turns left and flips horizontally again.
    void optionKeyStateChanged(bool state);
    // Gives the select item its menu of fixed ratios, and every item its menu form.
    void toolbarWillAddItem(platform::ToolbarItem *item);

    // TLImageViewDelegate. The menu is the context menu for the window's state now; it stays
    // the controller's until the next call.
    platform::AffineTransform affineTransform() const override;
    // A drawing that needs a long decode first is left to a worker, and so is reading and
    // converting a large picture's regions (TLBackgroundDrawing); the view is told when it is
    // done.
    bool drawInRect(platform::Rect rect, platform::Rect sourceRect,
                    platform::GraphicsContext *context) override;
    platform::Menu *menu() const override;

    // Document window controller.
    void setDocument(platform::Document *document) override;
    void syncWithDocument() override;
    QString windowTitleForDocumentDisplayName(const QString &displayName) const override;
    bool validateMenuItem(platform::MenuItem *item) override;
    void windowWillClose() override;
    QVariantList documentProperties() const override;
    std::optional<TLOpenTypes> openTypes() const override;
    QVariantMap windowState() const override;
    void applyWindowState(const QVariantMap &windowState) override;
    QVariantMap windowStateForOpenInPlace() const override;

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void makeToolbar(platform::Window *window);
    // The image's context menu with every item; the caller owns it.
    platform::Menu *makeContextMenu() const;
    void startObserving();
    void stopObserving();
    void imageSizeChanged();
    // The size with its sides exchanged while the image is turned a quarter turn: from the
    // view's unturned size to the size on screen, and back.
    platform::Size turnedAsShown(platform::Size size) const;
    // Gives the view its zoomed, unturned size and fits it to the clip view.
    void setViewContentSize(platform::Size size);
    // One step of the zoom ladder up or down; the fit to the window is one of its steps.
    void stepZoom(bool bigger);
    void storeWindowStateInDocument();
    // Mirrors across the screen (left-right) or along it (top-bottom), as seen.
    void mirror(bool acrossTheScreen);
    // Crops to a rectangle of the whole image's pixels, whatever crop is in force.
    void cropToWholeImageRect(platform::Rect rect);
    void rotateBy(qint32 degrees);
    // The window's content area without the image's part: the menu bar and toolbar on top,
    // anything below.
    using Chrome = TLWindowContentArea::Chrome;
    Chrome chrome() const;
    platform::Rect contentRect() const;
    // The document controller's available content space on the screen for this window.
    platform::Rect availableContentSpace(const std::optional<platform::Screen> &screen) const;
    platform::Size minimumFrameSize() const;
    // The window's frame around a content area of the size, at least the minimum frame size
    // and at most the maximum, its top-left corner kept, nudged onto the screen.
    platform::Rect frameForContentSize(platform::Size size, platform::Size maximum,
                                       const std::optional<platform::Screen> &screen) const;
    void layOutWindow() const;
    // Sizes the clip view and the view to the window's frame now, also while it is hidden.
    void layoutContent();
    // Sets the window's frame, with display, and lays its content out for it.
    void setWindowFrame(const platform::Rect &frame);
    void setWindowContentSize(platform::Size size);
    void centerImage();
    // Decodes in the background what drawing the source rectangle into the rectangle needs,
    // unless a decode is already under way.
    void prepareToDraw(TLImage &image, platform::Rect rect, platform::Rect sourceRect);
    // After a decode: when it found the picture's pixels damaged, the document is refused (and
    // this controller closed); true then, and nothing of this controller is to be used after.
    bool refusedUndecodablePicture();
    // After the view's first complete paint of the document's picture: its thumbnail.
    void viewDidCompleteDisplay();

    // The context menu last handed out, and the delegates that fill its Label and Rating menus.
    mutable QPointer<platform::Menu> m_contextMenu;
    mutable TLLabelMenuDelegate m_labelMenuDelegate;
    mutable TLRatingMenuDelegate m_ratingMenuDelegate;
    QPointer<TLImageView> m_view;
    QPointer<QScrollArea> m_scrollView;
    QPointer<TLImageClipView> m_clipView;
    QPointer<TLToolbar> m_toolbar;
    TLTransform m_transform;
    platform::Size m_contentSize{-1, -1};
    bool m_scalesToFit = false;
    bool m_fullscreenPreservesZoom = false;
    platform::Point m_savedFSWindowTopLeft;
    platform::Size m_savedFSWindowContentSize;
    float m_savedFSZoom = 0;
    // Hides the mouse pointer in full screen until the mouse moves.
    QPointer<QObject> m_cursorHider;
    bool m_preparingToDraw = false;
    // The parts of a large picture read from its decode, made on a worker.
    TLBackgroundDrawing m_backgroundDrawing;
};
