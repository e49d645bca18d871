/*
 * Edits a movie window's document by value: a primitive prepares an edited copy of the movie and,
 * only once that has succeeded, installs it in the document and the player and registers its
 * inverse. Insertion and deletion undo each other, as do trim and untrim, while a replacement is
 * undone by another replacement. Since each inverse is itself a primitive, running an undo
 * registers the redo. The editing commands take their range or time from the player, call one
 * primitive, name the undo step if it succeeded and emit edited().
 */
#include "Tessellaray/Source/Movie/TLMovieEditor.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Errors/Error.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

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
    // Only the offered format is checked, not the data, so a paste that is enabled can still meet
    // a clip that does not read back.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(TLMovieFormatRepresentation);
}

} // namespace

TLMovieEditor::TLMovieEditor(DocumentSource document, PlayerSource player, FrameSource frames, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_player(std::move(player))
    , m_frames(std::move(frames))
{
    // Undone and redone edits lay the window out again as the edits themselves do. The
    // document's undo manager may come later than this object: any undo manager is heard, and
    // only the document's is answered.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {platform::UndoManagerDidUndoChangeNotification, platform::UndoManagerDidRedoChangeNotification}) {
        center->addObserver(this, name, nullptr, [this](const platform::Notification &notification) {
            // The sender is tested for null first: undoManager() is null without a document, and a
            // notification without a sender would then match it.
            if (notification.sender() && notification.sender() == undoManager())
                Q_EMIT edited();
        });
    }
}

bool TLMovieEditor::hasSelection() const
{
    const platform::MoviePlayer *player = m_player();
    return player && player->isOpen() && player->selection().duration.value != 0;
}

bool TLMovieEditor::hasLength() const
{
    const TLMovieDocument *shown = m_document();
    const MovieAsset *movie = shown ? shown->movie() : nullptr;
    const platform::MoviePlayer *player = m_player();
    // The document's movie decides alone; the player is asked only when there is no movie, as &&
    // binds tighter than the conditional.
    return movie ? movie->hasDuration() : player && player->isOpen() && player->duration().value != 0;
}

platform::UndoManager *TLMovieEditor::undoManager() const
{
    TLMovieDocument *shown = m_document();
    return shown ? shown->undoManager() : nullptr;
}

void TLMovieEditor::presentError(const platform::Error &error)
{
    // Callers pass their error on unchecked: an empty clipboard leaves it null, and a failed trim
    // may fill only one of its two.
    if (error.isNull())
        return;
    if (TLDocumentController *controller = TLDocumentController::sharedDocumentController())
        controller->presentError(error);
}

void TLMovieEditor::setUndoActionName(const QString &name)
{
    if (platform::UndoManager *undo = undoManager())
        undo->setActionName(name);
}

// MARK: Primitives

void TLMovieEditor::installEditedMovie(const MovieAsset &movie, const MediaTimeRange &selection, const MediaTime &time)
{
    TLMovieDocument *shown = m_document();
    if (!shown)
        return;
    MovieAsset edited = movie;
    edited.setSelection(selection);
    // The document comes before the player: selection and time are measured on the edited
    // timeline, not on the one it replaces.
    shown->setEditedMovie(edited);
    if (platform::MoviePlayer *player = m_player(); player && player->isOpen()) {
        player->setSelection(selection);
        player->setCurrentTime(time);
    }
}

// Keeps the range as a clip for undo, then takes it out of a copy of the movie. Deleting 4 s to 6
// s of a 10 s movie leaves 8 s, an empty selection and the playhead at 4 s; undo inserts the 2 s
// clip there again.
bool TLMovieEditor::deleteSegmentInRange(const MediaTimeRange &range)
{
    TLMovieDocument *shown = m_document();
    if (!shown || !shown->movie())
        return false;
    platform::Error error;
    const MovieAsset clip = shown->movie()->segmentInRange(range, &error);
    MovieAsset edited = *shown->movie();
    // A null clip stops before the deletion, since undo would have nothing to put back.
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

// Inserts the whole clip and leaves it selected with the playhead at its end. A 3 s clip at 5 s
// selects 5 s to 8 s, and undo deletes that same range.
bool TLMovieEditor::insertClip(const MovieAsset &clip, const MediaTime &time)
{
    TLMovieDocument *shown = m_document();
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

// Its own inverse, with the old stretch kept as the clip. Replacing 2 s to 5 s by a 7 s clip
// selects 2 s to 9 s; undo replaces 2 s to 9 s by the old 3 s, which restores the length.
bool TLMovieEditor::replaceSegment(const MediaTimeRange &range, const MovieAsset &clip)
{
    TLMovieDocument *shown = m_document();
    if (!shown || !shown->movie() || clip.isNull())
        return false;
    platform::Error error;
    const MovieAsset old = shown->movie()->segmentInRange(range, &error);
    if (old.isNull()) {
        presentError(error);
        return false;
    }
    // The exchange is set up through selections: all of the source, and the range in the edited
    // movie. The clip is const, so its selection is changed on a copy.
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

bool TLMovieEditor::trimToSegmentInRange(const MediaTimeRange &range)
{
    TLMovieDocument *shown = m_document();
    if (!shown || !shown->movie())
        return false;
    platform::Error keptError;
    platform::Error wholeError;
    const MovieAsset keep = shown->movie()->segmentInRange(range, &keptError);
    // Undo needs the whole movie, as the parts outside the range are gone after a trim. Both
    // segments are taken before anything is installed, so a failure of either leaves the document
    // as it was.
    const MovieAsset whole = shown->movie()->segmentInRange(wholeOf(*shown->movie()), &wholeError);
    if (keep.isNull() || whole.isNull()) {
        presentError(keptError);
        presentError(wholeError);
        return false;
    }
    // The kept stretch starts at zero on its new timeline: trimming a 10 s movie to 3 s to 7 s
    // selects 0 s to 4 s. Undo therefore captures the original range, not this one.
    const MediaTimeRange all = wholeOf(keep);
    installEditedMovie(keep, all, all.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, range, whole] { untrimFromSegmentInRange(range, whole); });
    return true;
}

// Installs the clip as the entire movie in place of the current one; nothing is merged. It relies
// on being run as the undo of a trim, when the clip is the movie from before that trim and range
// is measured on it.
bool TLMovieEditor::untrimFromSegmentInRange(const MediaTimeRange &range, const MovieAsset &clip)
{
    if (!m_document() || clip.isNull())
        return false;
    installEditedMovie(clip, range, range.end());
    if (platform::UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, range] { trimToSegmentInRange(range); });
    return true;
}

// MARK: Commands

void TLMovieEditor::copy()
{
    const platform::MoviePlayer *player = m_player();
    // Without a player the selection counts as empty, which skips both the movie data and the
    // picture at its start.
    const MediaTimeRange selection = player ? player->selection() : MediaTimeRange{zero(), zero()};
    // The clipboard takes ownership in setMimeData() below, so no path may return before that
    // call.
    auto *contents = new QMimeData;
    const TLMovieDocument *shown = m_document();
    if (!selection.isEmpty() && shown && shown->movie()) {
        platform::Error error;
        const MovieAsset segment = shown->movie()->segmentInRange(selection, &error);
        const QByteArray representation = segment.isNull() ? QByteArray() : segment.description();
        if (!representation.isEmpty()) {
            contents->setData(TLMovieFormatRepresentation, representation);
            // The text beside the clip is the file's name without its last suffix: "Trip.2.mov"
            // gives "Trip.2".
            if (!shown->filePath().isEmpty())
                contents->setText(QFileInfo(shown->filePath()).completeBaseName());
        } else {
            // Reporting the error does not end the copy; a picture may still be offered.
            presentError(error);
        }
    }
    QImage frame;
    if (m_frames && !selection.isEmpty())
        frame = m_frames(selection.start);
    // The picture at the current time stands in both when nothing is selected and when the
    // selection's start gave no picture.
    if (frame.isNull() && m_frames && player)
        frame = m_frames(player->currentTime());
    if (!frame.isNull()) {
        const platform::Bitmap bitmap = platform::Bitmap::fromImage(frame);
        const QByteArray tiff = platform::ImageDestination(QStringLiteral("public.tiff")).data(bitmap);
        if (!tiff.isEmpty())
            contents->setData(QStringLiteral("image/tiff"), tiff);
    }
    // Whatever the clipboard held before goes, also when nothing could be copied.
    QGuiApplication::clipboard()->setMimeData(contents);
}

void TLMovieEditor::cut()
{
    if (hasSelection()) {
        // Copying has to come first, because the deletion empties the player's selection.
        copy();
        if (deleteSegmentInRange(m_player()->selection()))
            setUndoActionName(tr("Cut Movie"));
    }
    Q_EMIT edited();
}

void TLMovieEditor::deleteSelection()
{
    if (hasSelection() && deleteSegmentInRange(m_player()->selection()))
        setUndoActionName(tr("Delete Movie"));
    Q_EMIT edited();
}

// A missing format or empty data gives a null clip and leaves error untouched, so callers stay
// silent about a clipboard without a movie; only data that fails to read back can fill error.
MovieAsset TLMovieEditor::clipboardClip(platform::Error *error) const
{
    const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
    if (!contents || !contents->hasFormat(TLMovieFormatRepresentation))
        return {};
    const QByteArray representation = contents->data(TLMovieFormatRepresentation);
    if (representation.isEmpty())
        return {};
    return MovieAsset::fromDescription(representation, error);
}

void TLMovieEditor::paste()
{
    platform::Error error;
    const MovieAsset clip = clipboardClip(&error);
    if (!clip.isNull()) {
        const platform::MoviePlayer *player = m_player();
        // Without an open player there is no current time, and the clip goes in at the start of
        // the movie.
        const MediaTime now = player && player->isOpen() ? player->currentTime() : zero();
        if (insertClip(clip, now))
            setUndoActionName(tr("Paste Movie"));
    } else {
        presentError(error);
    }
    Q_EMIT edited();
}

void TLMovieEditor::replace()
{
    // The selection is checked before the clipboard is read, so an unreadable clip is not reported
    // when there is nothing to replace.
    if (hasSelection()) {
        platform::Error error;
        const MovieAsset clip = clipboardClip(&error);
        if (!clip.isNull()) {
            if (replaceSegment(m_player()->selection(), clip))
                setUndoActionName(tr("Replace Movie Selection"));
        } else {
            presentError(error);
        }
    }
    Q_EMIT edited();
}

void TLMovieEditor::trim()
{
    if (hasSelection() && trimToSegmentInRange(m_player()->selection()))
        setUndoActionName(tr("Trim Movie to Selection"));
    Q_EMIT edited();
}

// MARK: Menu

bool TLMovieEditor::canPerform(const QString &action) const
{
    // Copying asks for a length, not a selection, because copy() falls back to the picture at the
    // current time.
    if (action == TLMovieAction::copy)
        return hasLength();
    if (action == TLMovieAction::cut || action == TLMovieAction::deleteSelection || action == TLMovieAction::trim)
        return hasSelection();
    if (action == TLMovieAction::paste)
        return clipboardOffersMovie();
    if (action == TLMovieAction::replace)
        return clipboardOffersMovie() && hasSelection();
    return false;
}
