// The Edit menu of a movie window: copying, cutting, pasting, deleting, replacing and trimming
// the movie's selection, with undo and redo.
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Errors/Error.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;

namespace {

MediaTime zero()
{
    return MediaTime{0, MovieAsset::timeScale, 0};
}

MediaTimeRange wholeOf(const MovieAsset &movie)
{
    return MediaTimeRange{zero(), movie.duration()};
}

bool clipboardOffersMovie()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(TLMovieFormatRepresentation);
}

} // namespace

void TLMovieView::addEditActions()
{
    addActionHandler(TLMovieAction::copy, [this](QObject *) { copy(); });
    addActionHandler(TLMovieAction::cut, [this](QObject *) { cut(); });
    addActionHandler(TLMovieAction::paste, [this](QObject *) { paste(); });
    addActionHandler(TLMovieAction::deleteSelection, [this](QObject *) { deleteSelection(); });
    addActionHandler(TLMovieAction::replace, [this](QObject *) { replace(); });
    addActionHandler(TLMovieAction::trim, [this](QObject *) { trim(); });
    addActionHandler(TLMovieAction::selectAll, [this](QObject *sender) { selectAll(sender); });
    addActionHandler(TLMovieAction::selectNone, [this](QObject *sender) { selectNone(sender); });
    // Undone and redone edits lay the window out again as the edits themselves do. The window's
    // undo manager is known only once the view is in a document's window: any undo manager is
    // heard, and only the window's is answered.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {platform::UndoManagerDidUndoChangeNotification, platform::UndoManagerDidRedoChangeNotification}) {
        center->addObserver(this, name, nullptr, [this](const platform::Notification &notification) {
            if (notification.sender() && notification.sender() == undoManager())
                performedEdit();
        });
    }
}

TLMovieDocument *TLMovieView::movieDocument() const
{
    const auto *shown = qobject_cast<const platform::Window *>(window());
    platform::WindowController *controller = shown ? shown->windowController() : nullptr;
    return controller ? qobject_cast<TLMovieDocument *>(controller->document()) : nullptr;
}

platform::UndoManager *TLMovieView::undoManager() const
{
    TLMovieDocument *shown = movieDocument();
    return shown ? shown->undoManager() : nullptr;
}

void TLMovieView::presentError(const platform::Error &error) const
{
    if (error.isNull())
        return;
    if (TLDocumentController *controller = TLDocumentController::sharedDocumentController())
        controller->presentError(error);
}

void TLMovieView::setUndoActionName(const QString &name)
{
    if (platform::UndoManager *undo = undoManager())
        undo->setActionName(name);
}

// MARK: Primitives

void TLMovieView::installEditedMovie(const MovieAsset &movie, const MediaTimeRange &selection, const MediaTime &time)
{
    TLMovieDocument *shown = movieDocument();
    if (!shown)
        return;
    MovieAsset edited = movie;
    edited.setSelection(selection);
    shown->setEditedMovie(edited);
    if (m_movie && m_movie->isOpen()) {
        m_movie->setSelection(selection);
        m_movie->setCurrentTime(time);
    }
}

bool TLMovieView::deleteSegmentInRange(const MediaTimeRange &range)
{
    TLMovieDocument *shown = movieDocument();
    if (!shown || !shown->movie())
        return false;
    platform::Error error;
    const MovieAsset clip = shown->movie()->segmentInRange(range, &error);
    MovieAsset edited = *shown->movie();
    if (clip.isNull() || !edited.deleteSegment(range, &error)) {
        presentError(error);
        return false;
    }
    installEditedMovie(edited, MediaTimeRange{zero(), zero()}, range.start);
    if (platform::UndoManager *undo = undoManager()) {
        const MediaTime at = range.start;
        undo->registerUndo(this, [this, clip, at] { insertClip(clip, at); });
    }
    return true;
}

bool TLMovieView::insertClip(const MovieAsset &clip, const MediaTime &time)
{
    TLMovieDocument *shown = movieDocument();
    if (!shown || !shown->movie() || clip.isNull())
        return false;
    platform::Error error;
    MovieAsset edited = *shown->movie();
    const MediaTime length = clip.duration();
    if (!edited.insertSegment(clip, wholeOf(clip), time, &error)) {
        presentError(error);
        return false;
    }
    const MediaTimeRange inserted{time, length};
    installEditedMovie(edited, inserted, inserted.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, inserted] { deleteSegmentInRange(inserted); });
    return true;
}

bool TLMovieView::replaceSegment(const MediaTimeRange &range, const MovieAsset &clip)
{
    TLMovieDocument *shown = movieDocument();
    if (!shown || !shown->movie() || clip.isNull())
        return false;
    platform::Error error;
    const MovieAsset old = shown->movie()->segmentInRange(range, &error);
    if (old.isNull()) {
        presentError(error);
        return false;
    }
    MovieAsset source = clip;
    source.setSelection(wholeOf(source));
    MovieAsset edited = *shown->movie();
    edited.setSelection(range);
    if (!edited.replaceSelection(source, &error)) {
        presentError(error);
        return false;
    }
    const MediaTimeRange inserted{range.start, clip.duration()};
    installEditedMovie(edited, inserted, inserted.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, inserted, old] { replaceSegment(inserted, old); });
    return true;
}

bool TLMovieView::trimToSegmentInRange(const MediaTimeRange &range)
{
    TLMovieDocument *shown = movieDocument();
    if (!shown || !shown->movie())
        return false;
    platform::Error keptError;
    platform::Error wholeError;
    const MovieAsset keep = shown->movie()->segmentInRange(range, &keptError);
    const MovieAsset whole = shown->movie()->segmentInRange(wholeOf(*shown->movie()), &wholeError);
    if (keep.isNull() || whole.isNull()) {
        presentError(keptError);
        presentError(wholeError);
        return false;
    }
    const MediaTimeRange all = wholeOf(keep);
    installEditedMovie(keep, all, all.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, range, whole] { untrimFromSegmentInRange(range, whole); });
    return true;
}

bool TLMovieView::untrimFromSegmentInRange(const MediaTimeRange &range, const MovieAsset &clip)
{
    if (!movieDocument() || clip.isNull())
        return false;
    installEditedMovie(clip, range, range.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, range] { trimToSegmentInRange(range); });
    return true;
}

void TLMovieView::performedEdit()
{
    const TLMovieDocument *shown = movieDocument();
    m_movieHasPictures = shown && shown->movie() && shown->movie()->hasDuration();
    updateMovieLayer();
    platform::NotificationCenter::defaultCenter()->post(TLMovieWasEdited, this);
}

// MARK: Commands

void TLMovieView::copy()
{
    const MediaTimeRange selection = m_movie ? m_movie->selection() : MediaTimeRange{zero(), zero()};
    auto *contents = new QMimeData;
    const TLMovieDocument *shown = movieDocument();
    if (!selection.isEmpty() && shown && shown->movie()) {
        platform::Error error;
        const MovieAsset segment = shown->movie()->segmentInRange(selection, &error);
        const QByteArray representation = segment.isNull() ? QByteArray() : segment.description();
        if (!representation.isEmpty()) {
            contents->setData(TLMovieFormatRepresentation, representation);
            if (!shown->filePath().isEmpty())
                contents->setText(QFileInfo(shown->filePath()).completeBaseName());
        } else {
            presentError(error);
        }
    }
    QImage frame;
    if (m_delegate && !selection.isEmpty())
        frame = m_delegate->frameImageAdjustedForAspectRatioAtTime(selection.start);
    if (frame.isNull() && m_delegate && m_movie)
        frame = m_delegate->frameImageAdjustedForAspectRatioAtTime(m_movie->currentTime());
    if (!frame.isNull()) {
        const platform::Bitmap bitmap = platform::Bitmap::fromImage(frame);
        const QByteArray tiff = platform::ImageDestination(QStringLiteral("public.tiff")).data(bitmap);
        if (!tiff.isEmpty())
            contents->setData(QStringLiteral("image/tiff"), tiff);
    }
    // Whatever the clipboard held before goes, also when nothing could be copied.
    QGuiApplication::clipboard()->setMimeData(contents);
}

void TLMovieView::cut()
{
    if (hasSelection()) {
        copy();
        if (deleteSegmentInRange(m_movie->selection()))
            setUndoActionName(tr("Cut Movie"));
    }
    performedEdit();
}

void TLMovieView::deleteSelection()
{
    if (hasSelection() && deleteSegmentInRange(m_movie->selection()))
        setUndoActionName(tr("Delete Movie"));
    performedEdit();
}

MovieAsset TLMovieView::clipboardClip(platform::Error *error) const
{
    const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
    if (!contents || !contents->hasFormat(TLMovieFormatRepresentation))
        return {};
    const QByteArray representation = contents->data(TLMovieFormatRepresentation);
    if (representation.isEmpty())
        return {};
    return MovieAsset::fromDescription(representation, error);
}

void TLMovieView::paste()
{
    platform::Error error;
    const MovieAsset clip = clipboardClip(&error);
    if (!clip.isNull()) {
        const MediaTime now = m_movie && m_movie->isOpen() ? m_movie->currentTime() : zero();
        if (insertClip(clip, now))
            setUndoActionName(tr("Paste Movie"));
    } else {
        presentError(error);
    }
    performedEdit();
}

void TLMovieView::replace()
{
    if (hasSelection()) {
        platform::Error error;
        const MovieAsset clip = clipboardClip(&error);
        if (!clip.isNull()) {
            if (replaceSegment(m_movie->selection(), clip))
                setUndoActionName(tr("Replace Movie Selection"));
        } else {
            presentError(error);
        }
    }
    performedEdit();
}

void TLMovieView::trim()
{
    if (hasSelection() && trimToSegmentInRange(m_movie->selection()))
        setUndoActionName(tr("Trim Movie to Selection"));
    performedEdit();
}

// MARK: Menu

bool TLMovieView::validateMenuItem(platform::MenuItem *item)
{
    if (!item)
        return false;
    const QString action = item->actionName();
    if (action == TLMovieAction::copy || action == TLMovieAction::selectAll) {
        const TLMovieDocument *shown = movieDocument();
        const MovieAsset *movie = shown ? shown->movie() : nullptr;
        return movie ? movie->hasDuration() : m_movie && m_movie->isOpen() && m_movie->duration().value != 0;
    }
    if (action == TLMovieAction::cut || action == TLMovieAction::deleteSelection ||
        action == TLMovieAction::selectNone || action == TLMovieAction::trim)
        return hasSelection();
    if (action == TLMovieAction::paste)
        return clipboardOffersMovie();
    if (action == TLMovieAction::replace)
        return clipboardOffersMovie() && hasSelection();
    return false;
}
