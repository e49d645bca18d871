#pragma once

#include "Platform/Geometry/Size.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Operations/Operation.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Image/TLMediaDocument.h"
#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TLMovieController;
class TLMovieOpener;
class TLProgressPanelController;
class TLTemporaryMovieCopy;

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

    // The output new players use: pictures through OpenGL in windows on a graphics processor,
    // rendered in software with sound where OpenGL would run in software too, rendered into
    // images where the window system has no OpenGL (the offscreen platform of tests). Tests
    // and benchmarks may choose.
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
    // Gives the movie, and the player playing it, this chapter list, to be saved with it; the
    // document is then edited. False with the reason, and nothing changed, when a chapter
    // starts outside the movie.
    [[nodiscard]] bool setChapters(const QList<platform::MovieChapter> &chapters, platform::Error *error = nullptr);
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

    // Exports (TLMovieExportPresets names the presets): the picture size, the video data rate
    // in kbit/s and the estimated bytes of the preset, reckoned from the window's content
    // size (the movie's size without a window) and the movie's bytes.
    platform::Size exportDimensionsForPreset(int preset) const;
    int exportBitrateForPreset(int preset) const;
    qint64 exportFileSizeForPreset(int preset) const;
    // The export request of the preset to the path (see TLMovieExporter); empty when the
    // movie has nothing to describe it by.
    QVariantMap exportRequest(const QString &outPath, int preset, const QStringList &tags) const;
    // The export panel, as a sheet on the window: the preset, options and tags in its
    // accessory; OK queues the export.
    void exportDocument();
    // Queues the export with the shared exporter; false, error untouched, when the movie has
    // no description or the URL is no local file.
    [[nodiscard]] bool exportToURL(const QUrl &url, int preset, const QStringList &tags, platform::Error *error = nullptr);

    // The name the save progress panel shows; empty outside a save.
    QString operationTitle() const { return m_operationTitle; }

    // The state a new window starts from: the default movie window, looping for GIF files.
    QVariantMap defaultWindowState() const;

    bool readFromURL(const QUrl &url, const QString &type, platform::Error *error) override;
    void makeWindowControllers() override;
    // The thumbnail is made from a frame on a thread of its own, so that opening a movie does
    // not wait for a frame deep inside it to decode. It starts once the window's player has
    // its first picture: decoding up to a frame seconds into the movie costs more than that
    // picture, and on a busy machine it would take the cores the picture waits for.
    void updateThumbnail() override;
    // Closing does not wait for a thumbnail still being made: once made, it goes to the recent
    // item of the file instead (see TLRecentItemsService::takeLateThumbnail).
    void close() override;

    bool prepareSavePanel(platform::SavePanel *panel) override;
    QString fileTypeFromLastRunSavePanel() const override;
    QStringList writableTypesForSaveOperation(SaveOperationType operation) const override;
    [[nodiscard]] bool saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                   platform::Error *error) override;
    [[nodiscard]] bool writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                    const QUrl &originalContentsURL, platform::Error *error) override;
    bool revertToContentsOfURL(const QUrl &url, const QString &type, platform::Error *error) override;
    bool validateMenuItem(platform::MenuItem *item) override;

    // The progress of a long write: phase 0 begins it, 1 reports the fraction done, 2 ends it.
    // False once the user cancelled: the write stops.
    bool shouldContinueOperation(int phase, double fraction);
    // The panel of the write in progress; one write at a time shows one.
    static TLProgressPanelController *progressPanel();

protected:
    // Opens the movie of a file: Windows Media files through the opener (the document then
    // keeps the copy the movie is read from, until it closes), every other file directly.
    virtual platform::MovieAsset openMovieAtURL(const QUrl &url, platform::Error *error);
    // The opener of Windows Media files: the shared one.
    virtual TLMovieOpener *movieOpener() const;

private:
    struct ThumbnailJob
    {
        platform::OperationPtr operation;
        std::shared_ptr<QByteArray> data;
        // Set when the document closed before the thumbnail was made: who takes it instead.
        std::shared_ptr<std::function<void(const QByteArray &)>> lateTaker;
        bool queued = false;
    };
    // Starts the thumbnail job waiting to start, unless the player still waits for its first
    // picture (then firstPictureReady() starts it).
    void startThumbnailAfterFirstPicture();
    void startThumbnail();
    void takeThumbnail(const ThumbnailJob &job);

    TLMovieController *movieController() const;
    // What the export presets reckon from.
    TLMovieExportPresets::Movie exportFacts() const;
    bool keepsThumbnail() const;
    void takeMovie(const platform::MovieAsset &movie);
    void syncWindowControllers();
    void savePanelDidEnd();
    // Tells the user that a Save As wrote its file but could not read it back.
    void reportUnreadableSave(const QString &path, const platform::Error &reason);

    platform::MovieAsset m_movie;
    std::unique_ptr<platform::MoviePlayer> m_player;
    // The temporary copies the document's movies read from: the one a Windows Media file was
    // read into and those of segments pasted in, kept while the document may show them again
    // (its undo steps included).
    QList<std::shared_ptr<TLTemporaryMovieCopy>> m_movieCopies;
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
    std::optional<ThumbnailJob> m_thumbnailJob;
};

// Makes the shared document controller open every movie type as a TLMovieDocument.
void registerMovieDocumentClass();
