/*
 * Places windows on the screen, turns paths, folders, clipboard pictures and restored window state
 * into documents, and keeps recent items, the launcher badge and the window menu in step with the
 * open documents. A path goes through typeForContentsOfURL, which reads the file, then
 * documentClassForType, then makeDocumentWithContentsOfURL, which hands back a document not yet
 * listed. The document must then be added before its window controllers are made, and shown last.
 * Window placement uses coordinates whose y grows upward, so moving a window down lowers origin.y.
 * Failures end as entries in the log panel.
 */
#include "Tessellaray/Source/Core/TLDocumentController.h"

#include "Platform/Desktop/LauncherBadge.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowPlacement.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLImageIOLabels.h"
#include "Shared/TLScreen.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLModalState.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcDocuments, "tl.core.documents")

using platform::Rect;
using platform::Window;

// The inset is clamped on reading, so a stored 9 acts as 4 and a stored -3 as 0.
TLDocumentController::TLDocumentController(QObject *parent)
    : platform::DocumentController(parent), m_screenInset(std::clamp(TLPreferences::intForKey(ScreenInset), 0, 4))
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Quality and size share one timer, so changing both in quick succession costs a single
    // refresh of the thumbnails. The badge preference below has no such delay.
    defaults.addObserver(this, ThumbnailQuality, [this](const QVariant &) { scheduleThumbnailRefresh(); });
    defaults.addObserver(this, ThumbnailSize, [this](const QVariant &) { scheduleThumbnailRefresh(); });
    defaults.addObserver(this, ShowDocumentCountOnDockIcon, [this](const QVariant &) { updateDockIcon(documentCount()); });
}

TLDocumentController *TLDocumentController::sharedDocumentController()
{
    // The cast gives null both when there is no shared controller and when there is one of another
    // class. Only the first case makes a new one; in the second the result stays null, so callers
    // have to allow for that.
    auto *shared = qobject_cast<TLDocumentController *>(platform::DocumentController::shared());
    if (!shared && !platform::DocumentController::shared())
        shared = new TLDocumentController(QCoreApplication::instance());
    return shared;
}

Rect TLDocumentController::availableWindowSpaceOnScreen(const OptionalScreen &screen) const
{
    // No screen gives an empty rectangle. With an inset of 4, a visible frame of 1920 by 1080
    // becomes 1912 by 1072, moved in by 4 on each side.
    if (!screen)
        return Rect();
    return screen->visibleFrame().insetBy(m_screenInset, m_screenInset);
}

Rect TLDocumentController::availableContentSpaceOnScreen(const OptionalScreen &screen, const Window *window) const
{
    Rect space = availableWindowSpaceOnScreen(screen);
    // Without a window both rectangles are empty, every difference below is zero, and the space
    // comes back unchanged.
    const Rect frame = window ? window->frame() : Rect();
    const Rect content = window ? window->contentRectForFrameRect(frame) : Rect();
    // The origin moves by the left and bottom borders alone, while the size shrinks by the borders
    // of both sides together. A window with only a title bar of 28 keeps its origin and loses 28
    // in height.
    space.origin.x += std::fabs(float(content.minX() - frame.minX()));
    space.origin.y += std::fabs(float(content.minY() - frame.minY()));
    space.size.width -= std::fabs(float(frame.size.width - content.size.width));
    space.size.height -= std::fabs(float(frame.size.height - content.size.height));
    return space;
}

Rect TLDocumentController::nudgeFrame(Rect frame, const OptionalScreen &screen) const
{
    // Last step of the placement methods below: they may compute a frame that runs over an edge
    // and leave it to this call to bring it back towards the available space.
    return platform::WindowPlacement::nudged(frame, availableWindowSpaceOnScreen(screen));
}

void TLDocumentController::positionNewWindow(Window *window, Window *parent, const OptionalScreen &screen)
{
    cascadeWindow(window, parent, screen);
}

void TLDocumentController::cascadeWindow(Window *window, Window *parent, OptionalScreen screen)
{
    if (!window)
        return;
    // A full-screen parent offers no useful corner to cascade from. It is dropped before its
    // screen is read, so the caller's screen applies and the window is placed as if it had no
    // parent.
    if (parent && parent->isInFullScreen())
        parent = nullptr;
    if (parent)
        screen = parent->screen();
    const Rect space = availableWindowSpaceOnScreen(screen);
    Rect frame = window->frame();
    if (parent) {
        frame = PinRectToTopLeft(frame, parent->frame());
        // One step right and one step down from the parent: a parent whose top left corner is at
        // (100, 900) puts the new corner at (120, 880).
        frame.origin.x += 20;
        frame.origin.y -= 20;
    } else {
        frame = CenterWeightRect(frame, space);
    }
    // Only a frame that runs over the right and the bottom edge at once starts again from the top
    // left corner of the space. Running over one edge alone is left to nudgeFrame, which keeps
    // more of the cascade.
    if (frame.maxX() > space.maxX() && frame.minY() < space.minY())
        frame = PinRectToTopLeft(frame, space);
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::centerWindow(Window *window, const OptionalScreen &screen)
{
    if (!window)
        return;
    const Rect frame = CenterRect(window->frame(), availableWindowSpaceOnScreen(screen));
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::tileWindow(Window *window, Window *parent, OptionalScreen screen)
{
    if (!window)
        return;
    // With nothing to tile against, the window is placed by cascadeWindow, which without a parent
    // centres it. tileDocumentWindows relies on this for its first window.
    if (!parent) {
        cascadeWindow(window, nullptr, screen);
        return;
    }
    const Rect space = availableWindowSpaceOnScreen(screen);
    const Rect parentFrame = parent->frame();
    // The search starts right on top of the parent, so the first pass normally finds an overlap
    // and moves one parent width to the right.
    Rect frame = PinRectToTopLeft(window->frame(), parentFrame);
    auto *app = TLApplication::sharedApplication();
    const int windowCount = app ? app->windowCount() : 0;
    for (int pass = 0;; ++pass) {
        bool found = false;
        while (!frame.intersects(parentFrame)) {
            // Up to a quarter of the window may stick out on the right before a new row is begun.
            // With a width of 400 and a space ending at 1440, a right edge of up to 1540 is
            // accepted, and nudgeFrame deals with the rest.
            if (frame.maxX() <= space.maxX() + 0.25 * frame.size.width) {
                found = true;
                break;
            }
            // A new row below the parent's.
            frame.origin.x = space.minX();
            // The row is lowered by the parent's height, not the window's own. The loop then tests
            // the new place against the parent and the right edge again.
            frame.origin.y -= parentFrame.size.height;
            // The top of the window has reached the bottom of the space, so no row is left. The
            // window goes to the top left corner, over whatever is there.
            if (frame.maxY() <= space.minY()) {
                window->setFrame(PinRectToTopLeft(frame, space), true);
                return;
            }
        }
        if (found)
            break;
        frame.origin.x += parentFrame.size.width;
        // Bounds the search, since a parent without width would never be cleared by moving
        // sideways. With three windows the fifth pass is the last, and the frame is used as it
        // then stands.
        if (pass > windowCount)
            break;
    }
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::tileDocumentWindows(QObject *)
{
    auto *app = TLApplication::sharedApplication();
    if (!app)
        return;
    // The windows are collected before any is touched, because bringing one to the front in the
    // second loop changes the order the first loop goes by.
    QList<Window *> windows;
    for (Window *window : app->sortedWindowsIncludingMinimized(false)) {
        const platform::WindowController *controller = window->windowController();
        if (window->isVisible() && controller && controller->document() && !window->isInFullScreen())
            windows.append(window);
    }
    Window *previous = nullptr;
    for (Window *window : std::as_const(windows)) {
        // Each window is tiled against the one before it, at the place that one has just been
        // given. The first has no predecessor and is centred.
        tileWindow(window, previous, TLScreen::mainMenuScreen());
        window->makeKeyAndOrderFront();
        previous = window;
    }
}

Rect TLDocumentController::scaleFrame(Rect frame, const Window *window, const OptionalScreen &screen) const
{
    if (!window)
        return frame;
    // Only the content is scaled; the frame is then built around the result. Scaling the frame
    // itself would scale the title bar and borders along with the content.
    const Rect content = window->contentRectForFrameRect(frame);
    const Rect scaled = ScaleRect(content, availableContentSpaceOnScreen(screen, window), false);
    Rect result = window->frameRectForContentRect(scaled);
    const Rect current = window->frame();
    // Holds the window's present top left corner, so that it grows or shrinks downward. With the
    // top at 900 and a new height of 600, the origin becomes 300.
    result.origin = platform::Point{current.minX(), current.maxY() - result.size.height};
    return nudgeFrame(result, screen);
}

void TLDocumentController::updateDockIcon(int count)
{
    // While updates are off the badge keeps what it last showed, also when documents come and go.
    if (!m_dockIconUpdates)
        return;
    // A preference that is switched off still sends 0 instead of returning early; otherwise the
    // last count would stay on the icon.
    if (count == 0 || !TLPreferences::boolForKey(ShowDocumentCountOnDockIcon))
        platform::LauncherBadge::setCount(0);
    else
        platform::LauncherBadge::setCount(count);
}

void TLDocumentController::addDocument(platform::Document *document)
{
    platform::DocumentController::addDocument(document);
    // An open document is not in the history.
    if (document)
        TLService<TLRecentItemsService>::shared().removeDocumentFromRecentItems(document);
    // Counted after the base class has taken the document in, so the new one is included.
    updateDockIcon(documentCount());
}

void TLDocumentController::removeDocument(platform::Document *document)
{
    // The base class has to let go of the document first. Otherwise documentForURL below would
    // find this same document, take the file for still open, and leave it out of the history.
    platform::DocumentController::removeDocument(document);
    // A closed file goes into the history, unless it is still open in another document.
    if (document && !document->fileURL().isEmpty() && !documentForURL(document->fileURL()))
        TLService<TLRecentItemsService>::shared().addDocumentToRecentItems(document);
    updateDockIcon(documentCount());
    TLWindowMenuDelegate::sharedInstance()->recache();
}

qint32 TLDocumentController::s_lastDocumentID = 0;

qint32 TLDocumentController::uniqueDocumentID()
{
    // Numbers run from 1 to 2147483647 and then begin at 1 again. The test comes before the
    // increment because overflowing a signed integer is undefined. 0 is never given out.
    if (s_lastDocumentID == std::numeric_limits<qint32>::max())
        s_lastDocumentID = 0;
    return ++s_lastDocumentID;
}

platform::Document *TLDocumentController::documentWithID(qint32 documentID) const
{
    for (platform::Document *document : documents()) {
        // Documents that do not implement DocumentConforming have no number to compare and are
        // passed over.
        const auto *conforming = dynamic_cast<const DocumentConforming *>(document);
        if (conforming && conforming->documentID() == documentID)
            return document;
    }
    return nullptr;
}

// Document types and opening.

namespace {

// A picture on the clipboard comes as PNG or TIFF bytes (as another program's copy does, and as
// the image window's Copy puts it there) or as an image of this process.
bool clipboardHoldsPicture(const QMimeData *clipboard)
{
    return clipboard
        && (clipboard->hasImage() || clipboard->hasFormat(QStringLiteral("image/png"))
            || clipboard->hasFormat(QStringLiteral("image/tiff")));
}

// The clipboard's picture as PNG, losslessly whatever form it came in; empty without one.
QByteArray clipboardPictureAsPNG(const QMimeData *clipboard)
{
    if (!clipboardHoldsPicture(clipboard))
        return {};
    // PNG bytes are handed on untouched, which spares decoding and encoding them again. This is
    // why PNG is asked for before TIFF.
    if (const QByteArray png = clipboard->data(QStringLiteral("image/png")); !png.isEmpty())
        return png;
    if (const QByteArray tiff = clipboard->data(QStringLiteral("image/tiff")); !tiff.isEmpty()) {
        const platform::Bitmap bitmap = platform::ImageSource::fromData(tiff).image(0);
        // TIFF bytes that cannot be decoded give an empty result, without trying the image form.
        // makeImageDocumentWithData treats empty data as a failure and reports it.
        return bitmap.isNull() ? QByteArray() : platform::ImageDestination(QStringLiteral("public.png")).data(bitmap);
    }
    QByteArray data;
    // The buffer writes straight into data, so data must be declared first and outlive it. If the
    // clipboard's image turns out null, saving fails and data stays empty.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(clipboard->imageData()).save(&buffer, "PNG");
    return data;
}

const TLOpenTypes &openPanelFilter()
{
    // Built on the first call and kept, because panelShouldEnablePath asks it about one path after
    // another while the panel is open.
    static const TLOpenTypes filter(0);
    return filter;
}

const QStringList &movieExtensions()
{
    // Lowered once here, because typeForContentsOfURL lowers the file's suffix before looking it
    // up. An extension kept in capitals would never match.
    static const QStringList extensions = [] {
        QStringList lower;
        for (const QString &extension : TLOpenTypes(3).validExtensions())
            lower.append(extension.toLower());
        return lower;
    }();
    return extensions;
}

// The movie reader takes any readable file of a movie type; whether it can play it shows
// when it opens.
bool movieReaderCanOpen(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link to a readable movie passes, while a directory
    // with a movie extension does not.
    return info.isFile() && info.isReadable();
}

// A window state remembered for a file keeps its toolbar as the defaults make it.
void removeToolbarKeys(QVariantMap &state)
{
    for (const char *key : {"tlbv", "tlbm", "tlbs"})
        state.remove(QLatin1String(key));
}

void beep()
{
    QApplication::beep();
}

// A file whose kind of document has no registered class: the program registers every kind at
// launch, so only a program that left one out (a test, a companion) sees this.
platform::Error notAvailableError(const QString &path)
{
    // Commands that make a new document have no path and pass an empty one. They get the general
    // wording, and the path key is left out of the error.
    const QString name = QFileInfo(path).fileName();
    const QString description =
        name.isEmpty()
            ? QCoreApplication::translate("TLDocumentController", "Tessellaray can't open this kind of document yet.")
            : QCoreApplication::translate("TLDocumentController",
                                          "\"%1\" could not be opened because Tessellaray can't open this kind "
                                          "of document yet.")
                  .arg(name);
    QVariantMap userInfo{{platform::Error::localizedDescriptionKey, description}};
    if (!path.isEmpty())
        userInfo.insert(platform::Error::filePathKey, path);
    return platform::Error(TLError::domain(), TLError::CouldNotOpen, userInfo);
}

void applyWindowState(platform::WindowController *controller, const QVariantMap &state)
{
    // Window controllers of another class are passed over without an error; they simply open
    // without the remembered state.
    if (auto *documentWindowController = qobject_cast<TLDocumentWindowController *>(controller))
        documentWindowController->applyWindowState(state);
}

} // namespace

QString TLDocumentController::typeForContentsOfURL(const QUrl &url, platform::Error *error) const
{
    // An empty result means that no type was found. The error is filled in only for a file refused
    // further down, so in the other cases the caller has to supply one of its own, as
    // makeDocumentWithContentsOfURL does.
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    // Folders are answered before the regular-file check, so that they get a type of their own
    // instead of passing through it.
    if (TLString::isFolderPath(path))
        return TLDocumentTypes::folderType;
    // Learning the type reads the file: a pipe or a device must be refused before that, or
    // the program would wait on it.
    if (const platform::Error refused = platform::RegularFile::check(path); !refused.isNull()) {
        // Callers that only want the type may pass null, as prepareToOpen does.
        if (error)
            *error = refused;
        return QString();
    }
    // Older catalogs are known by their first bytes: they usually had no extension at all.
    if (TLDocumentTypes::isBrowserDocumentAtURL(url) || TLDocumentTypes::isLegacyBrowserDocumentAtURL(url))
        return TLOpenTypes::browserType;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (movieExtensions().contains(extension) && movieReaderCanOpen(path)) {
        // An animated GIF returns here as a movie candidate. A still one, and a movie file for
        // which no type is found, go on to the image reader below.
        const QString type = TLString::pathExtensionOrType(path);
        if (extension == QLatin1String("gif")) {
            if (TLString::isAnimatedGIFAtPath(path))
                return type;
        } else if (!type.isNull()) {
            return type;
        }
    }
    const platform::ImageSource source = platform::ImageSource::fromFile(path);
    if (source.isNull())
        return QString();
    // When the reader names no type, the suffix stands in for it. A file without a suffix then
    // gives an empty string, which callers take as unreadable.
    return source.type().isEmpty() ? QFileInfo(path).suffix() : source.type();
}

QString TLDocumentController::documentClassForType(const QString &type) const
{
    if (type == TLOpenTypes::browserType)
        return TLDocumentTypes::browserDocumentClass;
    // The type may be an extension in any case: with "mov" in the list, "MOV" matches through its
    // lowered form. Whatever is neither browser nor movie is answered with the image class, so
    // callers must rule out an empty type first.
    const QStringList movieTypes = TLDocumentTypes::movieReadableTypes();
    if (movieTypes.contains(type) || movieTypes.contains(type.toLower()))
        return TLDocumentTypes::movieDocumentClass;
    return TLDocumentTypes::imageDocumentClass;
}

QStringList TLDocumentController::documentClassNames() const
{
    return {TLDocumentTypes::browserDocumentClass, TLDocumentTypes::imageDocumentClass,
            TLDocumentTypes::movieDocumentClass};
}

QString TLDocumentController::defaultType() const
{
    return TLOpenTypes::browserType;
}

QString TLDocumentController::displayNameForType(const QString &type) const
{
    const QString label = LocalizedImageIOString(type);
    // An empty label, or one that only repeats the type, means there is no readable name, so the
    // general word is shown.
    return label.isEmpty() || label == type ? tr("Document") : label;
}

bool TLDocumentController::isClassRegistered(const QString &name) const
{
    // Asks the base class by its full name. The override above lists all three classes whether
    // they are registered or not, so calling it here would make every kind look available.
    return platform::DocumentController::documentClassNames().contains(name);
}

platform::Document *TLDocumentController::makeDocumentWithContentsOfURL(const QUrl &url, platform::Error *error)
{
    const QString path = url.toLocalFile();
    // Collected locally, so that the steps below can always pass an address even when the caller
    // wants no error.
    platform::Error failure;
    platform::Document *document = nullptr;
    const QString type = typeForContentsOfURL(url, &failure);
    if (type.isEmpty()) {
        // Refused, or nothing reads it: code 6 below.
    } else if (type == TLDocumentTypes::folderType) {
        // A folder never becomes a document here. openFiles sets folders aside before it comes to
        // this method.
        failure = platform::RegularFile(path).error();
    } else if (TLDocumentTypes::isLegacyBrowserDocumentAtURL(url)) {
        // Older catalogs share the browser type with current ones, so they have to be told apart
        // before the route by class. The browser service builds their document from the old file.
        if (isClassRegistered(TLDocumentTypes::browserDocumentClass))
            document = TLService<TLBrowserService>::shared().browserDocumentWithLegacyFile(url, &failure);
        else
            failure = notAvailableError(path);
    } else {
        const QString className = documentClassForType(type);
        document = isClassRegistered(className) ? instantiateDocumentClass(className) : nullptr;
        if (!document) {
            failure = notAvailableError(path);
        } else if (!document->initWithContentsOfURL(url, type, &failure)) {
            // The document belongs to this method until it is returned, and nothing else has been
            // told of it yet, so a failed reading has to delete it here.
            delete document;
            document = nullptr;
        }
    }
    if (!document && error)
        *error = failure.isNull() ? TLError::errorWithType(TLError::UnknownFormat, path) : failure;
    return document;
}

bool TLDocumentController::presentError(const platform::Error &error)
{
    // The log is all the user sees of it: the reason goes with the failure.
    if (!error.isNull()) {
        // The answer is false in every case, also for a null error, which leaves no entry in the
        // log.
        const QString reason = error.localizedRecoverySuggestion();
        TLLogPanelController::sharedInstance()->addEntry(
            reason.isEmpty() ? error.localizedDescription() : error.localizedDescription() + u' ' + reason, true);
    }
    return false;
}

bool TLDocumentController::panelShouldEnablePath(const QString &path) const
{
    // Folders stay enabled so that the user can walk into them, although openDocument does not let
    // them be chosen.
    return TLString::isFolderPath(path) || openPanelFilter().isCandidateAtPath(path);
}

void TLDocumentController::addWithWindows(platform::Document *document, const std::optional<QVariantMap> &state)
{
    // The order matters: the document is listed before its controllers are made, and the state is
    // applied between making and showing them, so the window appears in its remembered place
    // instead of jumping there. Without a state that step is skipped.
    addDocument(document);
    document->makeWindowControllers();
    if (state) {
        for (platform::WindowController *controller : document->windowControllers())
            applyWindowState(controller, *state);
    }
    document->showWindows();
}

void TLDocumentController::setOpeningPreparation(const QString &className, OpeningPreparation prepare)
{
    // An empty function takes the class out. None is ever stored here, so prepareToOpen can call
    // what it finds without testing it, where an empty function would throw.
    if (prepare)
        m_openingPreparations.insert(className, std::move(prepare));
    else
        m_openingPreparations.remove(className);
}

bool TLDocumentController::prepareToOpen(const QStringList &paths) const
{
    // With no preparation registered, no file is read at all.
    if (m_openingPreparations.isEmpty())
        return false;
    // By class, in the order the classes first come. Only the first paths are looked at:
    // learning a file's type reads its first bytes, and hundreds of files handed over at once
    // would hold up the program before its wait instead of using it.
    constexpr qsizetype examined = 8;
    QStringList classes;
    QHash<QString, QStringList> pathsOfClass;
    // Taking the first paths needs a length within the list, hence the smaller number: three paths
    // give 3, and two hundred give 8.
    for (const QString &path : paths.first(std::min(examined, paths.size()))) {
        if (TLString::isFolderPath(path))
            continue;
        const QString type = typeForContentsOfURL(QUrl::fromLocalFile(path), nullptr);
        if (type.isEmpty())
            continue;
        const QString className = documentClassForType(type);
        if (!m_openingPreparations.contains(className))
            continue;
        // Must come before the append below, which creates the entry. An image, a movie and
        // another image give two classes, image first, with two paths for the image class.
        if (!pathsOfClass.contains(className))
            classes.append(className);
        pathsOfClass[className].append(path);
    }
    for (const QString &className : classes)
        m_openingPreparations.value(className)(pathsOfClass.value(className));
    // True when at least one preparation was called.
    return !classes.isEmpty();
}

void TLDocumentController::openFiles(const QStringList &paths)
{
    if (TLModalState::isModal()) {
        beep();
        return;
    }
    auto *app = TLApplication::sharedApplication();
    if (app && app->fullscreen())
        app->switchToMainSpace();
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // Paired with the call at the end. Paths that need no further work leave the loop's turn with
    // continue, never with return, so the group is always closed.
    log->beginMessageGrouping();
    QStringList folders;
    for (const QString &path : paths) {
        // Linux has no alias files: a symbolic link opens as the file it leads to.
        if (TLString::isFolderPath(path)) {
            // Folders are gathered and offered together in one panel after the files have been
            // opened.
            folders.append(path);
            continue;
        }
        const QUrl url = QUrl::fromLocalFile(path);
        if (bringOpenDocumentForward(url))
            continue;
        platform::Error error;
        platform::Document *document = makeDocumentWithContentsOfURL(url, &error);
        if (!document) {
            log->addEntry(error.localizedDescription(), true);
            continue;
        }
        // The state has to be fetched before addWithWindows: adding the document takes it out of
        // the recent items, and the remembered state could no longer be looked up.
        std::optional<QVariantMap> state;
        if (const auto *conforming = dynamic_cast<const DocumentConforming *>(document))
            state = TLService<TLRecentItemsService>::shared().windowStateForRecentItem(url, conforming->fileInfo());
        if (state)
            removeToolbarKeys(*state);
        // A pending search belongs to the single file opened from it; with several files it is not
        // passed on.
        if (paths.size() == 1 && app) {
            const QString search = app->searchString();
            const bool browser = documentClassForType(document->fileType()) == TLDocumentTypes::browserDocumentClass;
            // The search goes only to a browser whose file name does not contain it. With the
            // search "beach", a catalog named "beach 2" opens unfiltered, while "summer" opens
            // searching for it. Letter case counts.
            if (!search.isEmpty() && browser && !QFileInfo(path).fileName().contains(search)) {
                // A file without a remembered state gets an empty one, only to carry the search.
                if (!state)
                    state = QVariantMap();
                state->insert(QStringLiteral("srst"), search);
            }
            // Emptied for image and movie documents as well, so that the search does not reach a
            // file opened later.
            app->setSearchString(QString());
        }
        addWithWindows(document, state);
    }
    if (!folders.isEmpty())
        TLService<TLBrowserService>::shared().runBrowseFoldersPanel(folders, {});
    log->endMessageGrouping();
}

bool TLDocumentController::bringOpenDocumentForward(const QUrl &url) const
{
    platform::Document *open = documentForURL(url);
    if (!open)
        return false;
    // An open document without a window still counts as found; otherwise the same file would be
    // opened a second time.
    if (platform::Window *window = open->windowForSheet())
        window->makeKeyAndOrderFront();
    return true;
}

void TLDocumentController::openDocument(QObject *)
{
    platform::OpenPanel panel;
    panel.allowsMultipleSelection = true;
    panel.canChooseDirectories = false;
    panel.shouldEnablePath = [this](const QString &path) { return panelShouldEnablePath(path); };
    if (panel.runModal() != platform::SavePanel::OK)
        return;
    if (auto *app = TLApplication::sharedApplication())
        app->openFilesAtPaths(panel.paths());
}

void TLDocumentController::newDocumentLeavingFullScreen(std::function<void()> work)
{
    auto *app = TLApplication::sharedApplication();
    if (app && app->fullscreen()) {
        app->switchToMainSpace();
        // In full screen the work is put off for half a second after the switch is requested;
        // otherwise it has run when this method returns. Callers must not count on either.
        platform::DelayedPerform::perform(this, std::chrono::milliseconds(500), std::move(work));
        return;
    }
    work();
}

void TLDocumentController::newBrowserDocument(QObject *sender)
{
    // The sender may be destroyed during that half second, so it is held by a guarded pointer,
    // which then reads as null.
    newDocumentLeavingFullScreen([this, sender = QPointer<QObject>(sender)] {
        if (isClassRegistered(TLDocumentTypes::browserDocumentClass))
            newDocument(sender);
        else
            presentError(notAvailableError(QString()));
    });
}

void TLDocumentController::newImageDocument(QObject *)
{
    newDocumentLeavingFullScreen([this] { newImageDocument(); });
}

void TLDocumentController::newMovieDocument(QObject *)
{
    newDocumentLeavingFullScreen([this] { newMovieDocument(); });
}

void TLDocumentController::newImageDocument()
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    // Tested again although validateMenuItem did so, because the work may run later and the
    // clipboard can have changed by then.
    if (!clipboardHoldsPicture(clipboard))
        return;
    makeImageDocumentWithData(clipboardPictureAsPNG(clipboard), QStringLiteral("public.png"), QString());
}

void TLDocumentController::newMovieDocument()
{
    if (!isClassRegistered(TLDocumentTypes::movieDocumentClass)) {
        presentError(notAvailableError(QString()));
        return;
    }
    platform::Error error;
    // A null document comes with an error that goes to the log. The missing class was ruled out
    // above, so this is some other failure.
    platform::Document *document = makeUntitledDocumentOfType(QStringLiteral("mov"), &error);
    if (!document) {
        presentError(error);
        return;
    }
    addWithWindows(document, std::nullopt);
}

platform::Document *TLDocumentController::makeImageDocumentWithData(const QByteArray &data, const QString &type,
                                                                    const QString &suggestedName)
{
    if (!isClassRegistered(TLDocumentTypes::imageDocumentClass)) {
        presentError(notAvailableError(QString()));
        return nullptr;
    }
    platform::Document *document = instantiateDocumentClass(TLDocumentTypes::imageDocumentClass);
    platform::Error error;
    // Tested from left to right, so the data is read only with a document and some bytes at hand.
    // Deleting null is harmless, and each of the three failures is reported as the same error.
    if (!document || data.isEmpty() || !document->readFromData(data, type, &error)) {
        delete document;
        presentError(TLError::errorWithType(TLError::ImageNotCreated));
        return nullptr;
    }
    // The bytes come without a file to learn the type from, so it is set by hand.
    document->setFileType(type);
    if (!suggestedName.isEmpty()) {
        // A conforming document takes the name as a suggestion; others only have a display name to
        // set.
        if (auto *conforming = dynamic_cast<DocumentConforming *>(document))
            conforming->setSuggestedName(suggestedName);
        else
            document->setDisplayName(suggestedName);
    }
    addWithWindows(document, std::nullopt);
    // Closing it asks to save.
    document->updateChangeCount(platform::Document::ChangeDone);
    return document;
}

void TLDocumentController::newBrowserDocumentWithFolders(QObject *)
{
    TLBrowserService &browsers = TLService<TLBrowserService>::shared();
    platform::OpenPanel panel;
    panel.allowsMultipleSelection = true;
    panel.canChooseFiles = false;
    panel.canChooseDirectories = true;
    panel.prompt = tr("Choose");
    panel.title = tr("Choose Folders");
    const QUrl lastFolder =
        TLBookmark::resolvedBookmarkWithUI(TLPreferences::objectForKey(LastBrowseFoldersDirectory).toByteArray(), false);
    // With no folder remembered, or one that no longer resolves, the panel keeps its own starting
    // directory.
    if (lastFolder.isLocalFile())
        panel.directory = lastFolder.toLocalFile();
    QWidget *accessory =
        browsers.browseFoldersAccessoryView(TLPreferences::objectForKey(BrowseFolderOptions).toMap());
    panel.accessoryView = accessory;
    // The panel takes the accessory out again when it ends, whatever the answer; the browser
    // tools keep it.
    if (panel.runModal() != platform::SavePanel::OK)
        return;
    // The stored options are the fallback when the browser tools give no accessory view. With one,
    // its settings are used and stored for the next time.
    QVariantMap options = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    if (accessory) {
        options = browsers.browseFoldersAccessoryOptions(accessory);
        TLPreferences::setObject(options, BrowseFolderOptions);
    }
    // Remembers the directory of the panel, not the folders chosen in it. An empty bookmark leaves
    // the earlier one stored.
    const QByteArray folderBookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(panel.directory));
    if (!folderBookmark.isEmpty())
        TLPreferences::setObject(folderBookmark, LastBrowseFoldersDirectory);
    const QStringList folders = panel.paths();
    const bool nested = options.value(QStringLiteral("openNestedFolders")).toBool();
    const int sorting = options.value(QStringLiteral("sorting")).toInt();
    // One folder lends the browser its last path component as a name; with several there is no
    // obvious one, and the name stays empty.
    const QString suggestedName = folders.size() == 1 ? QFileInfo(folders.first()).fileName() : QString();

    // The browser opens once the walk has reported back; none for a cancelled or empty walk.
    TLFileIterator::iteratorForDirectories(folders, TLOpenTypes::openTypesWithDictionary(options), !nested,
                                           true)
        ->collectFiles(
            sorting, {}, true, this,
            [this, sorting, suggestedName](const TLFileIterator::Collection &walked) {
                if (walked.files.isEmpty())
                    return;
                TLBrowserService &service = TLService<TLBrowserService>::shared();
                QVariantList records;
                for (const QVariantMap &file : walked.files)
                    records.append(file);
                platform::Document *browser = service.browserDocumentWithFiles(records, suggestedName, false);
                if (!browser)
                    return;
                // The same sequence as in addWithWindows, written out because the sorting has to
                // be set after the controllers exist and before the windows are shown.
                addDocument(browser);
                browser->makeWindowControllers();
                const QList<platform::WindowController *> controllers = browser->windowControllers();
                if (!controllers.isEmpty()) {
                    // The result is dropped: the controller is asked for its window so that it is
                    // there before the sorting is set.
                    controllers.last()->window();
                    service.setBrowserSorting(controllers.last(), TLSortCriterionForSortingCode(sorting),
                                              TLSortAscendingForSortingCode(sorting));
                }
                browser->showWindows();
            });
}

QStringList TLDocumentController::actionNames()
{
    // validateMenuItem has a rule for each of these. An action added here without one there would
    // always be enabled, through its last return.
    return {TLAction::newBrowserDocument, TLAction::newBrowserDocumentWithFolders, TLAction::newImageDocument,
            TLAction::newMovieDocument, TLAction::openDocument, TLAction::tileDocumentWindows};
}

bool TLDocumentController::validateMenuItem(platform::MenuItem *item) const
{
    const QString action = item->actionName();
    if (action == TLAction::newBrowserDocument || action == TLAction::newBrowserDocumentWithFolders
        || action == TLAction::newMovieDocument || action == TLAction::openDocument)
        return !TLModalState::isModal();
    if (action == TLAction::newImageDocument) {
        // Asks only whether a picture is on offer and decodes nothing, so the menu stays quick.
        return clipboardHoldsPicture(QGuiApplication::clipboard()->mimeData()) && !TLModalState::isModal();
    }
    if (action == TLAction::tileDocumentWindows)
        return documentCount() > 0;
    return true;
}

void TLDocumentController::scheduleThumbnailRefresh()
{
    // A burst of changes gives one refresh, 5 seconds after the last.
    if (!m_updateThumbnailsTimer) {
        m_updateThumbnailsTimer = new QTimer(this);
        m_updateThumbnailsTimer->setSingleShot(true);
        m_updateThumbnailsTimer->setTimerType(Qt::PreciseTimer);
        m_updateThumbnailsTimer->setInterval(std::chrono::seconds(5));
        connect(m_updateThumbnailsTimer, &QTimer::timeout, this, &TLDocumentController::updateThumbnails);
    }
    // Starting a running timer begins its interval again: changes at 0 and 3 seconds give one
    // refresh at 8 seconds.
    m_updateThumbnailsTimer->start();
}

void TLDocumentController::updateThumbnails()
{
    for (platform::Document *document : documents()) {
        if (auto *conforming = dynamic_cast<DocumentConforming *>(document))
            conforming->updateThumbnail();
    }
    // There is no timer if this was called directly. If one is waiting, it is cancelled, since its
    // refresh has just been done.
    if (m_updateThumbnailsTimer) {
        m_updateThumbnailsTimer->stop();
        // This method usually runs inside the timer's own signal, so the timer may only be deleted
        // once control is back in the event loop. Clearing the pointer lets the next change make a
        // new one.
        m_updateThumbnailsTimer->deleteLater();
        m_updateThumbnailsTimer = nullptr;
    }
}

void TLDocumentController::restoreDocumentWindow(const QString &, const QVariantMap &state,
                                                 const platform::Application::RestorationCompletion &completion)
{
    // Stays null wherever nothing is restored, and the completion is still called, so whoever
    // waits for it always gets an answer.
    platform::Window *window = nullptr;
    const TLApplication *app = TLApplication::sharedApplication();
    const QUrl url = TLBookmark::resolvedBookmarkWithUI(
        state.value(TLDocumentWindowController::documentBookmarkRestorationKey).toByteArray(), false);
    TLDocumentController *controller = sharedDocumentController();
    // Paths given at launch take the place of restoration, and a file that is already open is not
    // opened twice.
    if (app && !app->launchedWithPaths() && url.isLocalFile() && controller && !controller->documentForURL(url)) {
        platform::Error error;
        platform::Document *document = controller->makeDocumentWithContentsOfURL(url, &error);
        if (document) {
            controller->addDocument(document);
            document->makeWindowControllers();
            // The window is not shown here but handed to the completion.
            window = document->windowForSheet();
            // A document without a window could not be reached by the user, so it is closed
            // instead of staying in the list.
            if (!window)
                document->close();
        } else {
            qCInfo(lcDocuments, "restoreDocumentWindow: %s", qUtf8Printable(error.localizedDescription()));
        }
    }
    if (completion)
        completion(window, nullptr);
}
