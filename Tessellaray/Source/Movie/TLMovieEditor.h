#pragma once

#include "Platform/Time/MediaTime.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class TLMovieDocument;

// The clipboard format of a stretch of movie: the movie's description (its source files and
// segments). Only movie windows of this program read it.
inline const QString TLMovieFormatRepresentation = QStringLiteral("TLMovieFormatRepresentation");

namespace platform {
class Error;
class MovieAsset;
class MoviePlayer;
class UndoManager;
}

// The Edit menu of one movie window: copying, cutting, pasting, deleting, replacing and trimming
// the movie's selection, with undo and redo through the document's undo manager.
//
// Every edit makes a new edit list, installs it in the document (which marks the document
// edited and hands it to the player) and registers its inverse; a stretch that cannot be taken
// is reported and changes nothing. edited() follows every edit command (cut, delete, paste,
// replace, trim), also one that changed nothing, and every undo or redo of the document's undo
// manager.
//
// The document and the player come from the window each time they are needed; without them
// every command does nothing. Main thread only.
class TLMovieEditor : public QObject
{
    Q_OBJECT

public:
    using DocumentSource = std::function<TLMovieDocument *()>;
    using PlayerSource = std::function<platform::MoviePlayer *()>;
    // The picture of the movie at a time, as the window shows it; null when there is none.
    using FrameSource = std::function<QImage(const platform::MediaTime &)>;

    TLMovieEditor(DocumentSource document, PlayerSource player, FrameSource frames, QObject *parent = nullptr);

    // The player's selection has a length.
    bool hasSelection() const;
    // Whether the Edit menu's action ("copy:", "cut:", "paste:", "delete:", "replace:", "trim:")
    // can run now.
    bool canPerform(const QString &action) const;
    // The movie has a length to copy or select.
    bool hasLength() const;

    // The selection (or without one the picture at the current time) onto the clipboard.
    void copy();
    void cut();
    void deleteSelection();
    // The clipboard's clip at the current time.
    void paste();
    void replace();
    void trim();

    // The primitives: each edits the document's movie, registers its inverse and answers
    // whether the movie changed.
    bool deleteSegmentInRange(const platform::MediaTimeRange &range);
    bool insertClip(const platform::MovieAsset &clip, const platform::MediaTime &time);
    bool replaceSegment(const platform::MediaTimeRange &range, const platform::MovieAsset &clip);
    bool trimToSegmentInRange(const platform::MediaTimeRange &range);
    bool untrimFromSegmentInRange(const platform::MediaTimeRange &range, const platform::MovieAsset &clip);

    // The undo manager of the document; null without one.
    platform::UndoManager *undoManager() const;

Q_SIGNALS:
    void edited();

private:
    // The clip on the clipboard; null (with the reason in error when it did not read back) when
    // there is none.
    platform::MovieAsset clipboardClip(platform::Error *error) const;
    // Puts the edited movie in the document and the player, then the selection and the time.
    void installEditedMovie(const platform::MovieAsset &movie, const platform::MediaTimeRange &selection,
                            const platform::MediaTime &time);
    void setUndoActionName(const QString &name);
    static void presentError(const platform::Error &error);

    DocumentSource m_document;
    PlayerSource m_player;
    FrameSource m_frames;
};
