#pragma once

#include "Platform/Geometry/Size.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Image/TLMediaDocument.h"

#include <QVariantMap>

#include <memory>

class TLMovieController;
class TLProgressPanelController;

// The document of one movie: the movie (an edit list over local movie files, with its
// selection) and the player that plays it in the document's window. It opens every type the
// movie reader claims, and a new untitled movie of type "mov" that the user fills by pasting.
//
// Movie files are never updated in place: Save and Save As both ask for a new file and write
// the whole movie there as a self-contained QuickTime movie (streams copied where every cut
// falls on a key frame, encoded again otherwise); the document then reads its new file, and
// its window follows. A Save As whose new file cannot be read back keeps the document on the
// movie and file it holds, and says so. Long writes show a progress panel that can cancel.
//
// Main thread only.
class TLMovieDocument : public TLMediaDocument
{
    Q_OBJECT

public:
    explicit TLMovieDocument(QObject *parent = nullptr);
    ~TLMovieDocument() override;

    // Every type the movie reader opens, playlists and the like left out.
    static QStringList readableTypes();
    // The single type "mov".
    static QStringList writableTypes();
    static bool isNativeType(const QString &type);

    // The output new players use: pictures through OpenGL in windows, rendered into images
    // where the window system has no OpenGL (the offscreen platform of tests). Tests and
    // benchmarks may choose.
    static platform::MoviePlayer::Output playerOutput();
    static void setPlayerOutput(platform::MoviePlayer::Output output);

    // The movie; null only while no movie was installed.
    platform::MovieAsset *movie() { return m_movie.isNull() ? nullptr : &m_movie; }
    const platform::MovieAsset *movie() const { return m_movie.isNull() ? nullptr : &m_movie; }
    // Installs a movie: sizes, thumbnail and the savable flag follow, and the player loads it.
    void setMovie(const platform::MovieAsset &movie);
    // Installs an edit of the movie: as setMovie(), but the thumbnail stays that of the file, and
    // a player already made plays the edited movie at once (paused at its start).
    void setEditedMovie(const platform::MovieAsset &movie);
    // Plays the movie in the document's window; made on first use, and given the movie when
    // load is set (a window hands the player to its view first). Holds nothing while the movie
    // has no length.
    platform::MoviePlayer *player(bool load = true);

    // What the movie tells.
    platform::MediaTime duration() const;
    platform::Size currentSize() const;
    std::optional<QSizeF> naturalContentSize() const override;
    bool savable() const { return m_savable; }
    QVariantMap metadata() const override;
    bool shouldDisplayInSlideshow() const override;
    // Estimates of what a Save writes: the movie's own data (the parts of its files the edit
    // list uses), and its description.
    qint64 flattenedFileSize() const;
    qint64 unflattenedFileSize() const;
    QString flattenedFileSizeString() const { return m_flattenedFileSizeString; }
    QString unflattenedFileSizeString() const { return m_unflattenedFileSizeString; }

    // The export options, kept in their preferences.
    bool exportPreservesFileDates() const { return m_exportPreservesFileDates; }
    void setExportPreservesFileDates(bool preserves);
    bool exportTargetsFileSize() const { return m_exportTargetsFileSize; }
    void setExportTargetsFileSize(bool targets);

    // The name the save progress panel shows; empty outside a save.
    QString operationTitle() const { return m_operationTitle; }

    // The state a new window starts from: the default movie window, looping for GIF files.
    QVariantMap defaultWindowState() const;

    bool readFromURL(const QUrl &url, const QString &type, platform::Error *error) override;
    void makeWindowControllers() override;
    void updateThumbnail() override;

    bool prepareSavePanel(platform::SavePanel *panel) override;
    QString fileTypeFromLastRunSavePanel() const override;
    QStringList writableTypesForSaveOperation(SaveOperationType operation) const override;
    bool saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                   platform::Error *error) override;
    bool writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                    const QUrl &originalContentsURL, platform::Error *error) override;
    bool revertToContentsOfURL(const QUrl &url, const QString &type, platform::Error *error) override;
    bool validateMenuItem(platform::MenuItem *item) override;

    // The progress of a long write: phase 0 begins it, 1 reports the fraction done, 2 ends it.
    // False once the user cancelled: the write stops.
    bool shouldContinueOperation(int phase, double fraction);
    // The panel of the write in progress; one write at a time shows one.
    static TLProgressPanelController *progressPanel();

protected:
    // Opens the movie of a file: Windows Media files through the opener, every other file
    // directly.
    virtual platform::MovieAsset openMovieAtURL(const QUrl &url, platform::Error *error);

private:
    TLMovieController *movieController() const;
    bool keepsThumbnail() const;
    void takeMovie(const platform::MovieAsset &movie);
    void syncWindowControllers();
    void savePanelDidEnd();
    // Tells the user that a Save As wrote its file but could not read it back.
    void reportUnreadableSave(const QString &path, const platform::Error &reason);

    platform::MovieAsset m_movie;
    std::unique_ptr<platform::MoviePlayer> m_player;
    bool m_playerLoaded = false;
    platform::Size m_naturalContentSize;
    bool m_savable = false;
    bool m_exportPreservesFileDates = false;
    bool m_exportTargetsFileSize = false;
    QString m_operationTitle;
    QString m_flattenedFileSizeString;
    QString m_unflattenedFileSizeString;
    // Where the last save panel left off, kept until it ends.
    mutable QString m_panelDirectory;
    mutable bool m_panelExtensionHidden = false;
    bool m_savePanelOpen = false;
};

// Makes the shared document controller open every movie type as a TLMovieDocument.
void registerMovieDocumentClass();
