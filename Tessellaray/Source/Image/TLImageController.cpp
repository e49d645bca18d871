/*
 * Runs an image window: builds its scroll area, clip view and image view, applies the document's
 * page, crop, filter and turn to them, and answers the view's requests to draw. Zoom is not stored
 * as a number but follows from two sizes, the view's content size and m_contentSize, the picture's
 * full size with its sides as shown on screen. Code that changes the picture's size therefore
 * reads the zoom first, replaces m_contentSize and then sets the zoom again. A new document passes
 * through setDocument() and syncWithDocument(), while windowState() and applyWindowState() save
 * and restore the look of the window. Drawing that has to wait is answered with false, and the
 * view is told later to ask again.
 */
#include "Tessellaray/Source/Image/TLImageController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Types/DesktopEntry.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLDocumentPropertiesService.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLImageSaveForWebSheetController.h"
#include "Tessellaray/Source/Image/TLImageZoom.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Small enough for a tiny image, large enough to keep the menu bar usable.
constexpr int minimumContentWidth = 240;
constexpr int minimumContentHeight = 160;

Size swapped(Size size)
{
    return Size{size.height, size.width};
}

// Without an application object the answer is 0, which the callers below take as not opening in
// place.
qint32 openingInPlace()
{
    const TLApplication *app = TLApplication::sharedApplication();
    return app ? app->openingInPlace() : 0;
}

} // namespace

// Binds action names to the members that carry them out, so menu items and toolbar groups reach
// this controller by name and hand over the sender, whose tag some commands read.
TLImageController::TLImageController(QObject *parent) : TLDocumentWindowController(nullptr, parent)
{
    const std::pair<QString, void (TLImageController::*)(QObject *)> actions[] = {
        {TLImageAction::setPage, &TLImageController::setPage},
        {TLImageAction::showNextPage, &TLImageController::showNextPage},
        {TLImageAction::showPreviousPage, &TLImageController::showPreviousPage},
        {TLImageAction::setZoom, &TLImageController::setZoom},
        {TLImageAction::makeFullSize, &TLImageController::makeFullSize},
        {TLImageAction::makeBigger, &TLImageController::makeBigger},
        {TLImageAction::makeSmaller, &TLImageController::makeSmaller},
        {TLImageAction::fillScreen, &TLImageController::fillScreen},
        {TLImageAction::copyMetadata, &TLImageController::copyMetadata},
        {TLImageAction::openNewView, &TLImageController::openNewView},
        {TLImageAction::openWithApplication, &TLImageController::openWithApplication},
        {TLImageAction::saveForWeb, &TLImageController::saveForWeb},
        {TLImageAction::showAdjustmentPanel, &TLImageController::showAdjustmentPanel},
        {TLImageAction::selectAll, &TLImageController::selectAll},
        {TLImageAction::selectNone, &TLImageController::selectNone},
        {TLImageAction::selectFixedRatio, &TLImageController::selectFixedRatio},
        {TLImageAction::cropSelection, &TLImageController::cropSelection},
        {TLImageAction::uncrop, &TLImageController::uncrop},
        {TLImageAction::copy, &TLImageController::copy},
        {TLImageAction::rotateLeft, &TLImageController::rotateLeft},
        {TLImageAction::rotateRight, &TLImageController::rotateRight},
        {TLImageAction::flipHorizontal, &TLImageController::flipHorizontal},
        {TLImageAction::flipVertical, &TLImageController::flipVertical},
        {TLImageAction::removeTransformations, &TLImageController::removeTransformations},
        {TLImageAction::handleAdjustmentsGroup, &TLImageController::handleAdjustmentsGroup},
        {TLImageAction::handleFlipGroup, &TLImageController::handleFlipGroup},
        {TLImageAction::handleRotateGroup, &TLImageController::handleRotateGroup},
        {TLImageAction::handleSizeGroup, &TLImageController::handleSizeGroup},
    };
    // An init-capture: clang 14 cannot capture a structured binding itself.
    for (const auto &[action, handler] : actions)
        addActionHandler(action, [this, method = handler](QObject *sender) { (this->*method)(sender); });
}

TLImageController::~TLImageController()
{
    // The observers and the delayed title update capture this object, so both are ended before its
    // members go.
    stopObserving();
    platform::DelayedPerform::cancel(this);
    // The last menu made by menu() has no parent and belongs to this controller. Deleting a null
    // pointer is harmless when none was made or it is already gone.
    delete m_contextMenu.data();
    // The view goes with the window, after this object: it must not call back into it.
    if (m_view)
        m_view->setDelegate(nullptr);
}

// The document must not be null, as its default window state is read before the two are joined.
TLImageController *TLImageController::makeWindowControllerForDocument(TLImageDocument *document)
{
    auto *controller = new TLImageController;
    controller->joinDocumentAndPlaceWindow(document, document->defaultWindowState());
    return controller;
}

TLImageDocument *TLImageController::imageDocument() const
{
    // Null both without a document and with one of another kind, which is why the methods below
    // test the result before using it.
    return qobject_cast<TLImageDocument *>(document());
}

QScrollArea *TLImageController::scrollView() const
{
    return m_scrollView;
}

// MARK: Window

void TLImageController::loadWindow()
{
    auto *shown = new TLDocumentWindow;
    shown->setObjectName(QStringLiteral("ImageDocument"));
    shown->setMinimumSize(minimumContentWidth, minimumContentHeight);
    auto *scroll = new QScrollArea(shown);
    scroll->setObjectName(QStringLiteral("scrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    auto *imageView = new TLImageView;
    imageView->setObjectName(QStringLiteral("view"));
    // The scroll area holds the view just until replaceClipViewInScrollView() takes it out again
    // and puts it into the clip view, so it must be set before that call.
    scroll->setWidget(imageView);
    shown->setCentralWidget(scroll);
    m_scrollView = scroll;
    m_view = imageView;
    m_clipView = TLImageClipView::replaceClipViewInScrollView(scroll);
    imageView->setDelegate(this);
    connect(imageView, &TLImageView::displayCompleted, this, &TLImageController::viewDidCompleteDisplay);
    makeToolbar(shown);
    // The window is sized around the image before it shows: its menu bar must be there by then.
    if (platform::Application *app = platform::Application::shared())
        app->attachMainMenu(shown);
    setWindow(shown);
}

void TLImageController::windowDidLoad()
{
    TLDocumentWindowController::windowDidLoad();
    if (m_view) {
        m_view->setScalesToFit(false);
        m_view->sizeViewToEnclosingClipView();
    }
    // The first sizing comes before startObserving(), so that size changes it causes do not yet
    // schedule a title update or announce new dimensions.
    sizeWindowToContent();
    startObserving();
    // The window tells of the live resizes that it derives from the window manager's.
    platform::Window *shown = window();
    connect(shown, &platform::Window::windowWillStartLiveResize, this, [this] {
        if (m_view)
            m_view->viewWillStartLiveResize();
        // Asked of the window system: the keyboard went to the window manager during the drag.
        windowWillStartLiveResize(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    });
    connect(shown, &platform::Window::windowDidLiveResize, this, [this] {
        // The returned size is not used, since the window already has its size. The call is made
        // for its effect on the view: while m_scalesToFit is set, the picture takes the size of
        // the content area.
        windowWillResize(window()->frame().size);
        // The window manager has resized the window already, and the clip view has sized the
        // image view for the zoom before this resize: while the picture scales with the window,
        // the view follows the size it was just given.
        if (m_scalesToFit && m_view)
            m_view->sizeViewToEnclosingClipView();
    });
    connect(shown, &platform::Window::windowDidEndLiveResize, this, [this] {
        if (m_view)
            m_view->viewDidEndLiveResize();
        windowDidEndLiveResize();
    });
}

void TLImageController::startObserving()
{
    if (!m_view)
        return;
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Bound to this window's view, so that the size changes of other image windows do not retitle
    // this one.
    center->addObserver(this, TLImageSizeChanged, m_view,
                        [this](const platform::Notification &) { imageSizeChanged(); });
    center->addObserver(this, TLOptionKeyStateChanged, nullptr, [this](const platform::Notification &note) {
        optionKeyStateChanged(note.userInfo().value(QStringLiteral("state")).toBool());
    });
}

void TLImageController::stopObserving()
{
    // Runs when the window closes and again in the destructor, so it has to be harmless when
    // nothing is registered any more.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->removeObserver(this, TLImageSizeChanged);
    center->removeObserver(this, TLOptionKeyStateChanged);
}

void TLImageController::imageSizeChanged()
{
    // A zoom or a live resize changes the size many times in a row: the title follows once
    // it settles.
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(100), [this] { synchronizeWindowTitleWithDocumentName(); },
        QStringLiteral("title"));
    // Just the title waits. The metadata and the new dimensions are announced on each change, so
    // that their listeners can follow a zoom or resize while it goes on.
    noteMetadataChanged();
    platform::NotificationCenter::defaultCenter()->post(TLCurrentImageDimensionsChanged, this);
}

// MARK: Document

void TLImageController::setDocument(platform::Document *newDocument)
{
    // The window is about to show another file in place: the outgoing one keeps how it looked.
    if (openingInPlace() != 0 && document() && document() != newDocument)
        storeWindowStateInDocument();
    // The outgoing state had to be stored before this call: windowState() reads page, filter and
    // crop through document(), which from here on is the new document. For the same reason
    // syncWithDocument() has to come after it.
    TLDocumentWindowController::setDocument(newDocument);
    if (newDocument)
        syncWithDocument();
}

void TLImageController::syncWithDocument()
{
    // Called for its effect: the window and its view must have been made before they are used
    // below. The selection is dropped because it belongs to the previous picture.
    window();
    if (m_view)
        m_view->clearSelection();
    // A window that already shows a picture keeps its zoom; the size on screen follows the
    // new picture (a saved file holds the turn and crop the window showed, so its sides may
    // be exchanged).
    const bool showsPicture = m_contentSize.width > 0 && m_contentSize.height > 0;
    // Read before the turn and m_contentSize change, since currentZoom() is worked out from both.
    // If a 2000 × 1000 picture shows at 0.5 and an 800 × 600 one follows, the new one shows at 400
    // × 300. For the first picture m_contentSize is still empty and there is no zoom to carry
    // over.
    const float zoom = showsPicture ? currentZoom() : 0.0f;
    setTransform(TLTransform::transform());
    if (const TLImageDocument *shown = imageDocument())
        m_contentSize = shown->croppedImageSize();
    if (showsPicture)
        setZoomPercent(zoom);
    refresh();
    synchronizeWindowTitleWithDocumentName();
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    if (DocumentConforming *shown = conformingDocument())
        shown->updateThumbnail();
}

void TLImageController::storeWindowStateInDocument()
{
    // Replaces the state the document held before. It is called while the outgoing document is
    // still attached, either as the window turns to another file or as it closes.
    if (DocumentConforming *shown = conformingDocument())
        shown->setLastWindowState(TLWindowState::serializedDataFromWindowState(windowState()));
}

void TLImageController::windowWillClose()
{
    // While a file is being opened in place, setDocument() is what stores the outgoing state.
    // Otherwise it is stored here, before the base class goes on with closing.
    if (openingInPlace() == 0)
        storeWindowStateInDocument();
    // The view can outlive this controller, as it goes with the window, and must stop asking it to
    // draw.
    if (m_view)
        m_view->setDelegate(nullptr);
    stopObserving();
    TLDocumentWindowController::windowWillClose();
}

QString TLImageController::windowTitleForDocumentDisplayName(const QString &displayName) const
{
    const TLImageDocument *shown = imageDocument();
    const QString suffix =
        shown && !shown->cropRect().isEmpty() ? QStringLiteral(" [%1]").arg(tr("Cropped")) : QString();
    // In full screen the title tells the zoom saved from before, not the one that fits the screen.
    // A cropped picture at half size reads "name [Cropped] (50%)". At exactly 1.0 the percentage
    // is left out, whereas 0.996 is not equal to 1.0 and reads "(100%)" after rounding.
    const float zoom = fullscreen() ? m_savedFSZoom : currentZoom();
    if (zoom != 1.0f && isWindowLoaded() && window()->isVisible())
        return QStringLiteral("%1%2 (%3%)")
            .arg(displayName, suffix)
            .arg(qint64(std::nearbyint(zoom * 100.0f)));
    return displayName + suffix;
}

bool TLImageController::validateMenuItem(platform::MenuItem *item)
{
    // A window on another desktop answers for none of its commands, so nothing is changed out of
    // sight.
    if (isWindowLoaded() && !window()->isOnActiveSpace())
        return false;
    const TLImageDocument *shown = imageDocument();
    const bool hasFile = shown && !shown->fileURL().isEmpty();
    const QString action = item->actionName();
    if (action == TLImageAction::copy || action == TLImageAction::cropSelection ||
        action == TLImageAction::selectNone)
        return hasSelection();
    if (action == TLImageAction::openNewView)
        return hasFile;
    if (action == TLImageAction::openWithApplication) {
        const auto index = quint32(item->tag());
        TLExternalViewersService &viewers = TLService<TLExternalViewersService>::shared();
        return hasFile && !viewers.viewerAtIndex(index).isEmpty() && viewers.viewerCanOpenType(index, shown->fileType());
    }
    if (action == TLImageAction::saveForWeb)
        return !(isWindowLoaded() && TLService<TLSlideshowService>::shared().isSlideshowWindow(window()));
    // Sets just the check mark. For the fixed ratios and the pages, whether the item is enabled is
    // left to the base class at the end.
    const auto check = [item](bool current) {
        item->setState(current ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
    };
    if (action == TLImageAction::selectFixedRatio) {
        check(m_view && item->tag() == m_view->constrainSelection());
    } else if (action == TLImageAction::setPage) {
        check(shown && quint64(item->tag()) == shown->imageIndex());
    } else if (action == TLImageAction::uncrop) {
        return shown && !shown->cropRect().isEmpty();
    }
    return TLDocumentWindowController::validateMenuItem(item);
}

QVariantList TLImageController::documentProperties() const
{
    const TLImageDocument *shown = imageDocument();
    return shown ? TLService<TLDocumentPropertiesService>::shared().documentPropertiesFromMetadata(shown->metadata())
                 : QVariantList();
}

std::optional<TLOpenTypes> TLImageController::openTypes() const
{
    // Stepping through a folder in place stays among images; a new window may be a movie's.
    return TLOpenTypes::openTypesWithTypes(openInPlace() ? 2 : 1);
}

// MARK: Pages, filter, selection

qint32 TLImageController::pageCount() const
{
    // 0 without a document, which also keeps page stepping from dividing by zero.
    const TLImageDocument *shown = imageDocument();
    return shown ? qint32(shown->imageCount()) : 0;
}

void TLImageController::showPage(quint64 index)
{
    TLImageDocument *shown = imageDocument();
    if (!shown)
        return;
    // The zoom has to be read before m_contentSize changes. Going from a 600 × 800 page to an 800
    // × 600 one at 0.5 gives 400 × 300. For a page of equal size nothing is resized and a redraw
    // is enough.
    const float zoom = currentZoom();
    shown->setImageIndex(index);
    // Pages of one file may differ in size (PDF pages do): a page keeps the zoom instead of
    // being stretched into the previous page's frame.
    const Size pageSize = turnedAsShown(shown->croppedImageSize());
    if (pageSize != m_contentSize) {
        m_contentSize = pageSize;
        setZoomPercent(zoom);
    }
    refresh();
}

void TLImageController::setPage(QObject *sender)
{
    // A negative tag counts as 0, the first page; cast as it is to an unsigned index, it would
    // become a huge one.
    showPage(quint64(std::max(0, tagOfSender(sender))));
}

void TLImageController::showNextPage(QObject *)
{
    stepPage(true);
}

void TLImageController::showPreviousPage(QObject *)
{
    stepPage(false);
}

void TLImageController::stepPage(bool forward)
{
    const TLImageDocument *shown = imageDocument();
    if (!shown || shown->imageCount() == 0)
        return;
    // The index is unsigned, so a step back adds count - 1 instead of subtracting 1. With 5 pages,
    // back from 0 gives (0 + 4) % 5 = 4, and forward from 4 gives (4 + 1) % 5 = 0.
    const quint64 count = shown->imageCount();
    // Past the last page comes the first, and before the first the last.
    showPage((shown->imageIndex() + (forward ? 1 : count - 1)) % count);
}

std::shared_ptr<TLImageFilter> TLImageController::filter() const
{
    // The filter belongs to the document, so the look of the picture goes with the document and
    // not with the window. Null when there is no document.
    const TLImageDocument *shown = imageDocument();
    return shown ? shown->filter() : nullptr;
}

void TLImageController::setFilter(std::shared_ptr<TLImageFilter> newFilter)
{
    if (TLImageDocument *shown = imageDocument())
        shown->setFilter(std::move(newFilter));
    refresh();
}

void TLImageController::setValue(const QVariant &value, const QString &filterName, const QString &property)
{
    // The value is stored in the document's filter first. The refresh then throws away parts drawn
    // in the background with the old value before the view paints again.
    if (TLImageDocument *shown = imageDocument())
        shown->setValue(value, filterName, property);
    refresh();
}

Rect TLImageController::selectionFrame() const
{
    // With no view the answer is an empty rectangle, the same as for nothing selected.
    return m_view ? m_view->selectionNaturalFrame() : Rect();
}

void TLImageController::setSelectionFrame(Rect rect)
{
    if (m_view)
        m_view->setSelectionNaturalFrame(rect);
}

bool TLImageController::hasSelection() const
{
    return m_view && m_view->hasSelection();
}

void TLImageController::refresh()
{
    // Parts made for the pixels shown so far would bring them back.
    m_backgroundDrawing.clear();
    // The parts are cleared before this, because the repaint comes back to drawInRect(), which
    // could otherwise be answered with the old ones.
    if (m_view)
        m_view->refresh();
}

// MARK: Transform

void TLImageController::setTransform(const TLTransform &newTransform)
{
    // Does not touch m_contentSize. A caller whose new transform changes whether the picture lies
    // on its side must also call rotateWindowFrameAndContents(), as applyWindowState() does, or
    // the zoom would be measured against the wrong sides.
    m_transform = newTransform;
    if (m_view)
        m_view->setTransform(m_transform);
    if (const DocumentConforming *shown = conformingDocument(); shown && shown->thumbnail())
        shown->thumbnail()->setTransform(m_transform);
}

// Exchanges the sides of the picture's full size after a quarter turn. The view's own content size
// is kept unturned and stays as it is, so the zoom survives: 1500 × 1000 of 3000 × 2000 is 0.5,
// and turned, 1000 × 1500 of 2000 × 3000 is 0.5 again. The window's frame is not changed here.
void TLImageController::rotateWindowFrameAndContents()
{
    m_contentSize = swapped(m_contentSize);
    if (m_view)
        m_view->sizeViewToEnclosingClipView();
}

// MARK: Zoom

Size TLImageController::currentSize() const
{
    // The view keeps its content size in the picture's unturned orientation; here it is given as
    // the person sees it, to compare with m_contentSize.
    if (!m_view)
        return Size();
    return turnedAsShown(m_view->contentSize());
}

void TLImageController::setCurrentSize(Size size)
{
    setViewContentSize(turnedAsShown(size));
}

Size TLImageController::turnedAsShown(Size size) const
{
    // Exchanging twice gives the size back, so the same method turns a view size into a screen
    // size and a screen size into a view size.
    return sideways() ? swapped(size) : size;
}

void TLImageController::setViewContentSize(Size size)
{
    if (!m_view)
        return;
    // The content size has to be set before the view is fitted to its clip view, because the
    // fitting works from it.
    m_view->setContentSize(size);
    m_view->sizeViewToEnclosingClipView();
}

float TLImageController::currentZoom() const
{
    return TLImageZoom::zoomOfSize(currentSize(), m_contentSize);
}

void TLImageController::setZoomPercent(float zoom)
{
    // No size comes back for a zoom that cannot be used, and the present zoom then stays. The
    // sideways flag is passed so that the result has the view's unturned orientation and can be
    // set directly.
    if (const std::optional<Size> size = TLImageZoom::viewSizeForZoom(zoom, m_contentSize, sideways()))
        setViewContentSize(*size);
}

void TLImageController::setZoom(QObject *sender)
{
    // The tag is the zoom in per cent: 150 sets 1.5 and 50 sets 0.5. Tag 0 is taken by the command
    // that asks for a number in a sheet.
    const int tag = tagOfSender(sender);
    if (tag == 0)
        runSetZoomSheet();
    else
        setZoomPercent(float(tag) / 100.0f);
}

void TLImageController::makeFullSize(QObject *)
{
    setZoomPercent(1.0f);
}

void TLImageController::makeBigger(QObject *)
{
    stepZoom(true);
}

void TLImageController::makeSmaller(QObject *)
{
    stepZoom(false);
}

void TLImageController::stepZoom(bool bigger)
{
    // The zoom at which the picture fits the present content area is handed over too, as it
    // depends on the window and so is worked out anew for each step.
    setZoomPercent(TLImageZoom::nextZoom(currentZoom(),
                                         TLImageZoom::fitZoom(contentRect().size, m_contentSize), bigger));
}

void TLImageController::fillScreen(QObject *)
{
    if (!isWindowLoaded())
        return;
    const std::optional<platform::Screen> screen = window()->screen();
    Size available;
    // In full screen the picture may cover the whole screen. In a window it gets what the screen's
    // free space leaves inside the frame and bars.
    if (fullscreen())
        available = screen ? screen->frame().size : Size();
    else
        available = availableContentSpace(screen).size;
    // The zoom comes first, because the window is then sized around the frame the view has taken
    // from it. In full screen windowFrameForContentSize() answers the present frame, so the window
    // stays as it is.
    setZoomPercent(TLImageZoom::fitZoom(available, m_contentSize));
    if (m_view)
        window()->setFrame(windowFrameForContentSize(m_view->frame().size), true);
}

void TLImageController::runSetZoomSheet()
{
    if (isWindowLoaded())
        TLZoomSheetController::zoomSheetController()->runForWindow(window(), this);
}

// MARK: Frames

TLImageController::Chrome TLImageController::chrome() const
{
    if (!isWindowLoaded() || !m_scrollView)
        return {};
    // The size hint is known before the toolbar has been laid out. A hidden window needs that,
    // since layOutWindow() places the scroll area from this height.
    const QToolBar *bar = m_toolbar && m_toolbar->isVisible() ? m_toolbar->toolBarWidget() : nullptr;
    return TLWindowContentArea::chrome(window(), m_scrollView, bar ? bar->sizeHint().height() : 0.0);
}

void TLImageController::layOutWindow() const
{
    if (!isWindowLoaded() || !m_scrollView)
        return;
    platform::Window *shown = window();
    // A visible window has a working layout, and activating it applies a pending change at once
    // instead of at a later event. Callers read the sizes right after this returns.
    if (shown->isVisible()) {
        if (QLayout *layout = shown->layout())
            layout->activate();
    } else {
        // Placed now as showing the window will place it, so that the view can be sized and
        // scrolled before then.
        const Chrome bars = chrome();
        // In a window of 800 × 600 with 60 points of bars at the top and none at the bottom, the
        // scroll area goes to y 60 and is 540 high.
        m_scrollView->setGeometry(0, int(bars.top), shown->width(),
                                  shown->height() - int(bars.top) - int(bars.bottom));
    }
    // maximumViewportSize() is the viewport's size with no scroll bars showing. The resize reaches
    // the clip view's event filter, which fits the image view again and decides anew which bars
    // are needed.
    if (m_clipView && m_clipView->size() != m_scrollView->maximumViewportSize())
        m_clipView->resize(m_scrollView->maximumViewportSize());
}

Rect TLImageController::contentRectForFrameRect(const Rect &frame) const
{
    // This and frameRectForContentRect() are each other's counterpart and use the same chrome.
    // Before the window is loaded both answer the rectangle they were given.
    return isWindowLoaded() ? TLWindowContentArea::contentRectForFrameRect(window(), frame, chrome()) : frame;
}

Rect TLImageController::frameRectForContentRect(const Rect &content) const
{
    return isWindowLoaded() ? TLWindowContentArea::frameRectForContentRect(window(), content, chrome())
                            : content;
}

Rect TLImageController::contentRect() const
{
    return isWindowLoaded() ? contentRectForFrameRect(window()->frame()) : Rect();
}

Rect TLImageController::availableContentSpace(const std::optional<platform::Screen> &screen) const
{
    const TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    const Rect space = controller->availableWindowSpaceOnScreen(screen);
    if (!isWindowLoaded())
        return space;
    // The present frame and the content rectangle inside it go along, as the difference between
    // them is what the screen's free space loses to frame and bars.
    const Rect frame = window()->frame();
    return TLWindowContentArea::availableContentSpace(space, frame, contentRectForFrameRect(frame));
}

Size TLImageController::minimumFrameSize() const
{
    // Qt's minimum size leaves out the window's frame. It is turned into a frame size so that
    // frameForContentSize() compares like with like.
    const QSize minimum = window()->minimumSize();
    return window()->frameRectForContentRect(Rect(0, 0, minimum.width(), minimum.height())).size;
}

Rect TLImageController::idealFrameForScreen(const std::optional<platform::Screen> &screen) const
{
    if (!isWindowLoaded())
        return Rect();
    // The maximum here limits the whole frame, so a picture larger than the screen gives a window
    // as large as the free space, and the rest is reached by scrolling.
    const Rect available =
        TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(screen);
    return frameForContentSize(currentSize(), available.size, screen);
}

Rect TLImageController::windowFrameForContentSize(Size size) const
{
    if (!isWindowLoaded())
        return Rect();
    if (fullscreen())
        return window()->frame();
    const std::optional<platform::Screen> screen = window()->screen();
    // The content is cut to the free space before the frame is computed, so no second limit is
    // needed and the maximum is infinite. A frame raised to the window's minimum size is thus not
    // cut back.
    const Size available = availableContentSpace(screen).size;
    const Size unlimited{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return frameForContentSize(
        Size{std::min(size.width, available.width), std::min(size.height, available.height)}, unlimited,
        screen);
}

Rect TLImageController::frameForContentSize(Size size, Size maximum,
                                            const std::optional<platform::Screen> &screen) const
{
    const Rect current = window()->frame();
    Rect content = contentRectForFrameRect(current);
    content.size = size;
    Rect frame = frameRectForContentRect(content);
    const Size minimum = minimumFrameSize();
    // The maximum is applied last and wins over the minimum. With a minimum of 240 and a maximum
    // of 1600, a width of 100 becomes 240 and one of 3000 becomes 1600; with a maximum of 200,
    // both become 200.
    frame.size.width = std::min(std::max(frame.size.width, minimum.width), maximum.width);
    frame.size.height = std::min(std::max(frame.size.height, minimum.height), maximum.height);
    // Pinned after the limits, because the origin depends on the final height. With y upwards, a
    // window whose top is at 900 and which grows from 400 to 600 high moves its origin from 500 to
    // 300. The nudge comes last, as it needs the finished frame.
    frame = PinRectToTopLeft(frame, current);
    return TLDocumentController::sharedDocumentController()->nudgeFrame(frame, screen);
}

void TLImageController::sizeWindowToContent()
{
    // A full-screen window takes its size from the screen, so it is left alone.
    if (!isWindowLoaded() || fullscreen())
        return;
    setWindowFrame(idealFrameForScreen(TLScreen::mainMenuScreen()));
}

void TLImageController::setWindowFrame(const Rect &frame)
{
    // The layout has to follow the new frame at once, since callers go on to scroll or to centre
    // the picture in it.
    window()->setFrame(frame, true);
    layoutContent();
}

void TLImageController::layoutContent()
{
    // A hidden window lays out its children only when it shows; the view and the clip view
    // need their sizes now to place and scroll the image.
    layOutWindow();
    // The order matters: the clip view has its size by now, the image view is fitted to it, and
    // the scroll position is then constrained against both. The last step is made directly because
    // an unchanged size sends no resize event.
    if (m_view)
        m_view->sizeViewToEnclosingClipView();
    if (m_clipView)
        m_clipView->viewFrameChanged();
}

Rect TLImageController::windowWillUseStandardFrame() const
{
    return isWindowLoaded() ? idealFrameForScreen(window()->screen()) : Rect();
}

void TLImageController::performZoom()
{
    if (!isWindowLoaded())
        return;
    // Works on the frame as it is now, keeping its top-left corner except where nudgeFrame() moves
    // it. Repeating the command therefore finds the frame it has already set.
    setWindowFrame(windowWillUseStandardFrame());
}

bool TLImageController::isZoomed() const
{
    // The ideal frame is pinned to the window's present top-left corner. Moving the window alone
    // therefore does not end the zoomed state, as long as nudgeFrame() would leave it where it is.
    return isWindowLoaded() && window()->frame() == windowWillUseStandardFrame();
}

void TLImageController::windowWillStartLiveResize(bool shiftKeyDown)
{
    // Without Shift a resize just shows more or less of the picture at the same zoom. With it the
    // view scales, and m_scalesToFit tells windowWillResize() and the resize handler in
    // windowDidLoad() to follow the window.
    if (!shiftKeyDown || !m_view)
        return;
    m_view->setScalesToFit(true);
    m_scalesToFit = true;
    // The window keeps the picture's proportions while the picture scales with it.
    if (isWindowLoaded())
        window()->setContentAspectRatio(m_contentSize);
}

Size TLImageController::windowWillResize(Size proposedFrameSize)
{
    if (fullscreen())
        return window()->frame().size;
    if (m_scalesToFit && m_view) {
        // Just the size matters here, so the frame is placed at the origin. A picture lying on its
        // side in a content area of 600 × 800 gives the view 800 × 600, its unturned orientation.
        const Size content = contentRectForFrameRect(Rect(Point(), proposedFrameSize)).size;
        m_view->setContentSize(turnedAsShown(content));
    }
    return proposedFrameSize;
}

void TLImageController::windowDidEndLiveResize()
{
    if (isWindowLoaded()) {
        platform::Window *shown = window();
        const Rect frame = shown->frame();
        if (const auto *constraining = qobject_cast<const TLDocumentWindow *>(shown)) {
            // The window manager may have left the window where it is not allowed to be. The frame
            // is set again, with a new layout, just when the constrained one differs.
            const Rect constrained = constraining->constrainFrameRect(frame, shown->screen());
            if (constrained != frame)
                setWindowFrame(constrained);
        }
    }
    if (m_view)
        m_view->setScalesToFit(false);
    // Cleared without asking whether Shift was held, so that the next plain resize starts from the
    // normal state.
    m_scalesToFit = false;
    if (isWindowLoaded())
        window()->setContentAspectRatio(Size());
}

void TLImageController::setWindowContentSize(Size size)
{
    // Unlike frameForContentSize() this applies no minimum, no maximum and no nudge: a saved
    // content size is meant to come back as it was, with the top-left corner in place.
    Rect content = contentRect();
    content.size = size;
    setWindowFrame(PinRectToTopLeft(frameRectForContentRect(content), window()->frame()));
}

void TLImageController::centerImage()
{
    if (!m_view || !m_clipView)
        return;
    const Size document = m_view->frame().size;
    const Size clip = m_clipView->frame().size;
    const float x = std::nearbyint(float((document.width - clip.width) * 0.5));
    // The view's y grows upwards and the point is the top-left of the visible part. For an 800
    // high picture in a 300 high clip this gives 800 - 250 = 550, so 550 down to 250 shows, with
    // 250 hidden above and below. A negative x, from a picture narrower than the clip, becomes 0.
    const float y = std::nearbyint(float(document.height - (document.height - clip.height) * 0.5));
    m_view->scrollPoint(Point{std::max(0.0f, x), std::max(0.0f, y)});
}

// MARK: Window state

QVariantMap TLImageController::windowState() const
{
    // Collects what applyWindowState() needs to bring the window back. The map is empty before the
    // window is loaded, and the optional entries are left out when they hold their default.
    QVariantMap state;
    if (!isWindowLoaded())
        return state;
    const bool inFullScreen = fullscreen();
    const Rect frame = window()->frame();
    // In full screen the frame is the screen's, so the corner and the content size saved on
    // entering are written instead. The window then comes back to its earlier place.
    state.insert(TLWindowStateTopLeftKey,
                 platform::stringFromPoint(inFullScreen ? m_savedFSWindowTopLeft : TopLeftOfRect(frame)));
    state.insert(TLWindowStateZoomKey, double(currentZoom()));
    state.insert(TLWindowStateRestoresScrollingKey, true);
    state.insert(TLWindowStateContentSizeKey,
                 platform::stringFromSize(inFullScreen ? m_savedFSWindowContentSize
                                                       : contentRectForFrameRect(frame).size));
    if (m_view && m_clipView) {
        // The visible area's top-left in the view's own (y-up) coordinates.
        const Rect clip = m_clipView->bounds();
        // The clip view counts y downwards and the image view upwards. With a view 800 high and a
        // clip origin of 250, the stored y is 550, the same form that centerImage() and
        // applyWindowState() pass to scrollPoint().
        state.insert(
            TLWindowStateScrollPositionKey,
            platform::stringFromPoint(Point{clip.minX(), m_view->bounds().size.height - clip.minY()}));
    }
    const bool toolbarShown = m_toolbar && m_toolbar->isVisible();
    // A number, as the files of older versions hold it, not a boolean.
    state.insert(TLWindowStateToolbarVisibleKey, qint64(toolbarShown ? 1 : 0));
    if (toolbarShown) {
        state.insert(TLWindowStateToolbarDisplayModeKey, qint64(m_toolbar->displayMode()));
        state.insert(TLWindowStateToolbarSizeModeKey, qint64(m_toolbar->sizeMode()));
    }
    // Left out while another file is opened in place: the window stays in full screen for the next
    // picture, and the outgoing one is not marked to reopen that way.
    if (inFullScreen && openingInPlace() == 0)
        state.insert(TLWindowStateFullScreenKey, true);
    state = TLWindowState::windowStateBySettingTransform(m_transform, state);
    if (const std::shared_ptr<TLImageFilter> shownFilter = filter())
        if (const QByteArray data = shownFilter->serializedData(); !data.isEmpty())
            state.insert(TLWindowStateFilterKey, data);
    // Page 0 and an empty crop are the defaults. Leaving them out keeps applyWindowState() from
    // changing the page or cropping for nothing.
    if (const TLImageDocument *shown = imageDocument()) {
        if (shown->imageIndex() != 0)
            state.insert(TLWindowStateImageIndexKey, qint64(shown->imageIndex()));
        if (!shown->cropRect().isEmpty())
            state.insert(TLWindowStateCropRectKey, platform::stringFromRect(shown->cropRect()));
    }
    if (m_view && m_view->hasSelection()) {
        state.insert(TLWindowStateSelectionRectKey,
                     platform::stringFromRect(m_view->selectionNaturalFrame()));
        // 0 stands for a free selection and is not written; reading a state back takes a missing
        // entry as 0.
        if (m_view->constrainSelection() != 0)
            state.insert(TLWindowStateSelectionAspectRatioKey, qint64(m_view->constrainSelection()));
    }
    return state;
}

QVariantMap TLImageController::windowStateForOpenInPlace() const
{
    QVariantMap state = TLWindowState::defaultImageWindowState();
    // Without this entry applyWindowState() takes its other branch and gives the window the ideal
    // frame for the new picture, instead of restoring a content size and scroll position.
    state.remove(TLWindowStateRestoresScrollingKey);
    return state;
}

void TLImageController::cropToWholeImageRect(Rect rect)
{
    // The rectangle is in the whole image's pixels: a crop in force would nest it.
    if (const TLImageDocument *shown = imageDocument(); shown && !shown->cropRect().isEmpty())
        uncrop(nullptr);
    // Cropping works on the selection, so the rectangle is selected first. This replaces a
    // selection that was there, which is why applyWindowState() restores the saved one after
    // cropping.
    setSelectionFrame(rect);
    cropSelection(nullptr);
}

// The steps build on one another: page, crop and turn settle m_contentSize, the zoom is measured
// against it, the window is then sized around the result, and the scroll position and selection
// come last because they need the final sizes. Moving a step up would let a later one undo it or
// work with the wrong size. Most entries are optional, and a missing one mostly leaves that aspect
// as it is.
void TLImageController::applyWindowState(const QVariantMap &state)
{
    platform::Window *shown = window();
    // An empty state is still a state: it resets the turn and gives the window its ideal frame.
    if (!shown || !m_view)
        return;
    // Has to be matched by the call at the end, so a new early return may not be put in between.
    m_view->setSuspendAnimations(true);
    // Places, sizes and rectangles travel as strings.
    const auto text = [&state](const QString &key) { return state.value(key).toString(); };
    const auto pointOf = [&text](const QString &key) { return platform::pointFromString(text(key)); };
    const auto sizeOf = [&text](const QString &key) { return platform::sizeFromString(text(key)); };
    const auto rectOf = [&text](const QString &key) { return platform::rectFromString(text(key)); };

    std::optional<platform::Screen> target;
    if (state.contains(TLWindowStateTopLeftKey))
        target = TLScreen::screenWithPoint(pointOf(TLWindowStateTopLeftKey));
    // The screen of the saved corner counts, even if the window is elsewhere now. Without a saved
    // corner, or with one on no screen, the present screen is used.
    if (!target)
        target = shown->screen();

    if (m_toolbar && !fullscreen()) {
        // The display and size modes are looked at just when the state tells the toolbar's
        // visibility. In full screen the toolbar is left alone.
        if (const std::optional<bool> visible =
                TLWindowState::boolValue(state, TLWindowStateToolbarVisibleKey)) {
            m_toolbar->setVisible(*visible);
            // Modes this program does not know are left as they are.
            using DisplayMode = platform::Toolbar::DisplayMode;
            using SizeMode = platform::Toolbar::SizeMode;
            const std::optional<qint64> display =
                TLWindowState::integerValue(state, TLWindowStateToolbarDisplayModeKey);
            if (display && *display >= qint64(DisplayMode::Default) &&
                *display <= qint64(DisplayMode::LabelOnly))
                m_toolbar->setDisplayMode(DisplayMode(*display));
            const std::optional<qint64> size =
                TLWindowState::integerValue(state, TLWindowStateToolbarSizeModeKey);
            if (size && *size >= qint64(SizeMode::Default) && *size <= qint64(SizeMode::Small))
                m_toolbar->setSizeMode(SizeMode(*size));
        }
    }

    // The page comes before the crop and the zoom because both refer to the page shown. Negative
    // numbers are ignored, as the index is unsigned.
    if (const std::optional<qint64> index = TLWindowState::integerValue(state, TLWindowStateImageIndexKey);
        index && *index >= 0)
        showPage(quint64(*index));

    if (state.contains(TLWindowStateCropRectKey))
        cropToWholeImageRect(rectOf(TLWindowStateCropRectKey));
    if (state.contains(TLWindowStateOlderCropRectKey)) {
        Rect older = rectOf(TLWindowStateOlderCropRectKey);
        const std::optional<QSizeF> natural =
            imageDocument() ? imageDocument()->naturalContentSize() : std::nullopt;
        // The older form counts y from the top; one as wide or as high as the image crops nothing.
        if (natural && natural->width() > older.size.width && natural->height() > older.size.height) {
            // From an image 800 high, a crop 100 below the top and 200 high starts at 800 - 100 -
            // 200 = 500 from the bottom. If the image's natural size is not known the conversion
            // is impossible and the crop is left out.
            older.origin.y = natural->height() - older.origin.y - older.size.height;
            cropToWholeImageRect(older);
        }
    }

    const bool wasSideways = sideways();
    setTransform(TLWindowState::transformForWindowState(state));
    // Compared with the state before, as a window may already show a picture on its side. From one
    // sideways turn to another the sides are right already and exchanging them would spoil the
    // zoom.
    if (sideways() != wasSideways)
        rotateWindowFrameAndContents();

    // A missing entry, or one of another type, leaves the document's filter as it is.
    if (const QVariant data = state.value(TLWindowStateFilterKey); data.typeId() == QMetaType::QByteArray)
        setFilter(std::make_shared<TLImageFilter>(data.toByteArray()));

    // An explicit size on screen wins over a zoom, and the zoom is then not looked at.
    if (state.contains(TLWindowStateImageContentSizeKey)) {
        setCurrentSize(sizeOf(TLWindowStateImageContentSizeKey));
    } else if (const std::optional<double> zoom = TLWindowState::floatValue(state, TLWindowStateZoomKey)) {
        // Narrowed to float before the comparisons, so that a special value that was stored as a
        // double is met exactly. 0 fits the picture into the free space of the target screen
        // without enlarging it; other values are taken as the zoom itself.
        const auto z = float(*zoom);
        if (z == TLWindowState::zoomToFillScreen)
            fillScreen(nullptr);
        else if (z == 0.0f)
            setZoomPercent(TLImageZoom::fitZoomNoLargerThanActualSize(availableContentSpace(target).size,
                                                                      m_contentSize));
        else
            setZoomPercent(z);
    }

    const bool restoresScrolling =
        TLWindowState::boolValue(state, TLWindowStateRestoresScrollingKey).value_or(false);
    if (restoresScrolling && !fullscreen()) {
        const bool hasScrollPoint = state.contains(TLWindowStateScrollPositionKey) ||
                                    state.contains(TLWindowStateOlderScrollPositionKey);
        if (state.contains(TLWindowStateContentSizeKey)) {
            // The window must have its size before scrolling, because the range of the scroll
            // position depends on the visible area. Without a stored size the window takes its
            // ideal frame, unless it has it already.
            setWindowContentSize(sizeOf(TLWindowStateContentSizeKey));
            if (state.contains(TLWindowStateScrollPositionKey))
                m_view->scrollPoint(pointOf(TLWindowStateScrollPositionKey));
            if (state.contains(TLWindowStateOlderScrollPositionKey)) {
                // The older form counts y from the top.
                const Point older = pointOf(TLWindowStateOlderScrollPositionKey);
                m_view->scrollPoint(Point{older.x, m_view->bounds().size.height - older.y});
            }
        } else if (!isZoomed()) {
            performZoom();
        }
        // A state that asks for its scrolling back but holds no position in either form shows the
        // middle of the picture.
        if (!hasScrollPoint)
            centerImage();
    } else if (!restoresScrolling && !fullscreen()) {
        // The corner is set before the ideal frame is computed, since that frame is pinned to the
        // window's present corner and nudged from there.
        if (state.contains(TLWindowStateTopLeftKey))
            shown->setFrameTopLeftPoint(pointOf(TLWindowStateTopLeftKey));
        setWindowFrame(idealFrameForScreen(target));
    }

    // Resizing kept the corner the window had, or the nudge may have moved it. Setting the saved
    // corner here makes it hold in both branches above.
    if (state.contains(TLWindowStateTopLeftKey) && !fullscreen())
        shown->setFrameTopLeftPoint(pointOf(TLWindowStateTopLeftKey));
    // Another picture in the same window can change its size, so the window is moved back within
    // the screen it is on.
    if (openingInPlace() != 0 && !fullscreen())
        shown->setFrame(
            TLDocumentController::sharedDocumentController()->nudgeFrame(shown->frame(), shown->screen()),
            true);

    if (state.contains(TLWindowStateSelectionRectKey)) {
        m_view->setSelectionNaturalFrame(rectOf(TLWindowStateSelectionRectKey));
        // A selection saved without proportions resets the constraint to 0, which clears one left
        // from the previous picture.
        m_view->setConstrainSelection(
            qint32(TLWindowState::integerValue(state, TLWindowStateSelectionAspectRatioKey).value_or(0)));
    }
    if (state.contains(TLWindowStateOlderSelectionRectKey)) {
        // The older form counts y from the top of the view.
        Rect older = rectOf(TLWindowStateOlderSelectionRectKey);
        // This rectangle is in the view's scaled coordinates and needs the final zoom. In a view
        // 600 high, y 50 from the top with height 100 becomes 600 - 50 - 100 = 450.
        older.origin.y = m_view->frame().size.height - older.origin.y - older.size.height;
        m_view->setSelectionDisplayFrame(older);
    }
    if (TLWindowState::boolValue(state, TLWindowStateFullScreenKey).value_or(false)) {
        // Enters full screen once on screen, at the zoom just applied.
        m_fullscreenPreservesZoom = true;
        setWantsFullScreen(true);
    }

    // Ends the suspension begun above, once all sizes and positions are in place.
    m_view->setSuspendAnimations(false);
}

// MARK: Drawing

platform::AffineTransform TLImageController::affineTransform() const
{
    const TLImageDocument *shown = imageDocument();
    const std::shared_ptr<TLImage> image = shown ? shown->image() : nullptr;
    // Without an image there is no size to turn around, and the default transform is answered.
    if (!image)
        return platform::AffineTransform();
    return m_transform.affineTransformWithSize(image->croppedSize(), image->dpi());
}

// True means that this part is finished, including when there is nothing to draw. False means that
// pixels are still missing: the view keeps waiting until contentBecameReady() makes it ask again.
bool TLImageController::drawInRect(Rect rect, Rect sourceRect, platform::GraphicsContext *context)
{
    const TLImageDocument *shown = imageDocument();
    const std::shared_ptr<TLImage> image = shown ? shown->image() : nullptr;
    // A picture found damaged draws nothing while its window closes.
    if (!image || image->pixelCheckFailed())
        return true;
    const Rect pixels = TLImage::pixelRectIn(rect, *context);
    // Asked first, since an image that is not ready can neither be read in regions nor be drawn.
    // The question is put in device pixels, as they decide how much has to be decoded.
    if (image->drawWouldWait(pixels, sourceRect)) {
        prepareToDraw(*image, pixels, sourceRect);
        return false;
    }
    if (image->drawReadsRegions(pixels, sourceRect)) {
        // The callback can come after the window has closed, so it holds a guarded pointer and
        // checks it before touching the view.
        const QPointer<TLImageController> self(this);
        return m_backgroundDrawing.drawInRect(image, rect, sourceRect, context, [self] {
            if (self && self->m_view)
                self->m_view->contentBecameReady();
        });
    }
    image->drawInRect(rect, sourceRect, context);
    return true;
}

void TLImageController::prepareToDraw(TLImage &image, Rect rect, Rect sourceRect)
{
    // One preparation runs at a time. A request made meanwhile is dropped without loss, because
    // the view asks again for what it then needs when the running one ends.
    if (m_preparingToDraw)
        return;
    const QPointer<TLImageController> self(this);
    const platform::OperationPtr preparation = image.preparationToDraw(rect, sourceRect, [self] {
        if (!self)
            return;
        // Cleared before the view is told, since its repaint may need another preparation at once,
        // for instance after a zoom, and that would be dropped while the flag is set.
        self->m_preparingToDraw = false;
        if (self->refusedUndecodablePicture())
            return;
        if (self->m_view)
            self->m_view->contentBecameReady();
    });
    // Deferred so that drawInRect() first returns false to the view and the view is not called
    // back in the middle of its own drawing. With this object as context the call lapses if the
    // controller is deleted.
    if (!preparation) {
        // Nothing to wait for after all: the view asks again and draws.
        QTimer::singleShot(0, this, [this] {
            if (refusedUndecodablePicture())
                return;
            if (m_view)
                m_view->contentBecameReady();
        });
        return;
    }
    // Set before the operation is queued, since its completion clears the flag; set afterwards, it
    // could stay on and block further preparations.
    m_preparingToDraw = true;
    TLImage::decodeQueue().addOperation(preparation);
}

// Tells the document when the picture's pixels turned out to be damaged. True means that the
// caller must not ask the view to draw again, as there will be nothing to show.
bool TLImageController::refusedUndecodablePicture()
{
    TLImageDocument *shown = imageDocument();
    const std::shared_ptr<TLImage> image = shown ? shown->image() : nullptr;
    if (!image || !image->pixelCheckFailed())
        return false;
    shown->pixelsDidNotDecode();
    return true;
}

void TLImageController::viewDidCompleteDisplay()
{
    // Queued, so that whoever else waits for the first paint hears of it first.
    QTimer::singleShot(0, this, [this] {
        if (TLImageDocument *shown = imageDocument())
            shown->windowDidPaint();
    });
}

platform::Menu *TLImageController::makeContextMenu() const
{
    // Builds the complete menu and leaves out nothing; menu() then removes what does not apply.
    // The caller takes over the menu, which has no parent.
    auto *contextMenu = new platform::Menu;
    addContextMenuItem(contextMenu, tr("Copy"), TLImageAction::copy);
    addContextMenuItem(contextMenu, tr("Crop to Selection"), TLImageAction::cropSelection);
    addContextMenuItem(contextMenu, tr("Uncrop"), TLImageAction::uncrop);
    platform::Menu *select = addContextSubmenu(contextMenu, tr("Select"));
    addContextMenuItem(select, tr("Select All"), TLImageAction::selectAll);
    addContextMenuItem(select, tr("Select None"), TLImageAction::selectNone);
    select->addItem(platform::MenuItem::separatorItem(select));
    // The tags name the proportions (see AspectRatioFromTag).
    const std::pair<QString, int> ratios[] = {
        {tr("Original Proportions"), 1},
        {tr("Screen Proportions"), -1},
        {tr("Square"), 11},
        {tr("2 × 3"), 23},
        {tr("3 × 4"), 34},
        {tr("4 × 3"), 43},
        {tr("4 × 6"), 64},
        {tr("6 × 4"), 46},
        {tr("5 × 7"), 75},
        {tr("7 × 5"), 57},
        {tr("8 × 10"), 108},
        {tr("10 × 8"), 810},
        {tr("16 × 9"), 169},
        {tr("16 × 10"), 1610},
    };
    // The tag travels with the item, and validateMenuItem() compares it with the view's constraint
    // to mark the current proportions.
    for (const auto &[title, tag] : ratios)
        addContextMenuItem(select, title, TLImageAction::selectFixedRatio, tag);
    contextMenu->addItem(platform::MenuItem::separatorItem(contextMenu));
    addContextMenuItem(contextMenu, tr("Rotate Left"), TLImageAction::rotateLeft);
    addContextMenuItem(contextMenu, tr("Rotate Right"), TLImageAction::rotateRight);
    contextMenu->addItem(platform::MenuItem::separatorItem(contextMenu));
    addFileContextMenuItems(contextMenu, m_labelMenuDelegate, m_ratingMenuDelegate);
    return contextMenu;
}

platform::Menu *TLImageController::menu() const
{
    // Made afresh from the template on every call: the removals below must not reach the
    // template, and the caller shows the menu once.
    delete m_contextMenu.data();
    // The menu stays this controller's and lives until the next call or the destructor, so a
    // caller must not delete it or keep it beyond that.
    platform::Menu *contextMenu = makeContextMenu();
    m_contextMenu = contextMenu;

    if (!hasSelection())
        contextMenu->removeItem(TLMenu::itemInMenu(contextMenu, TLImageAction::cropSelection, 0));
    const TLImageDocument *shown = imageDocument();
    if (!shown || shown->cropRect().isEmpty())
        contextMenu->removeItem(TLMenu::itemInMenu(contextMenu, TLImageAction::uncrop, 0));
    if (!shown || shown->fileURL().isEmpty())
        removeFileContextMenuItems(contextMenu);
    // Has to follow the removals, which can leave two separators together or one at an end.
    TLMenu::removeExtraSeparators(contextMenu);
    return contextMenu;
}

// MARK: Commands

void TLImageController::copyMetadata(QObject *)
{
    const TLImageDocument *shown = imageDocument();
    if (!shown)
        return;
    const QString properties = TLService<TLDocumentPropertiesService>::shared().stringWithDocumentProperties(documentProperties());
    // Puts the name, an empty line and the properties on the clipboard as plain text, replacing
    // what was there.
    QGuiApplication::clipboard()->setText(QStringLiteral("%1\n\n%2\n").arg(shown->displayName(), properties));
}

void TLImageController::openNewView(QObject *)
{
    const TLImageDocument *shown = imageDocument();
    // The new view is made from a copy of the picture in memory but stays tied to the file, so it
    // needs both an image and a file.
    if (!shown || shown->fileURL().isEmpty() || !shown->image())
        return;
    // Carries page, zoom, turn, filter and selection over to the copy, so that the new window
    // begins with the same look.
    QVariantMap state = windowState();
    // The document controller places the new window, and the copy is cropped already.
    state.remove(TLWindowStateTopLeftKey);
    state.remove(TLWindowStateCropRectKey);
    if (TLImageDocument *copy = TLImageDocument::makeImageDocumentWithImage(
            shown->image()->copy(), shown->fileType(), shown->fileURL(), state))
        copy->setFileInfo(shown->fileInfo());
}

void TLImageController::openWithApplication(QObject *sender)
{
    openWithViewer(quint32(tagOfSender(sender)));
}

void TLImageController::openWithViewer(quint32 index)
{
    // Without a file the command does nothing and stays silent. It beeps when the index names no
    // viewer or the viewer could not be started.
    const TLImageDocument *shown = imageDocument();
    if (!shown || shown->fileURL().isEmpty())
        return;
    const QString viewer = TLService<TLExternalViewersService>::shared().viewerAtIndex(index);
    if (viewer.isEmpty() || !platform::DesktopEntry::openFile(viewer, shown->filePath()))
        beep();
}

void TLImageController::saveForWeb(QObject *)
{
    TLImageSaveForWebSheetController::imageSaveForWebSheetController()->runForImageController(this);
}

void TLImageController::showAdjustmentPanel(QObject *)
{
    if (!isWindowLoaded())
        return;
    // Uses the window's own content rectangle, bars included, and not this class's contentRect(),
    // which leaves them out. The panel thus appears at the window's upper right corner whether or
    // not the toolbar shows.
    TLImageAdjustmentPanelController::sharedInstance()->showWindowAtPoint(
        TopRightOfRect(window()->contentRectForFrameRect(window()->frame())));
}
