#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include <memory>

class QTimer;
class TLBrowserItem;
class TLBrowserThumbnailPipelineHost;
class TLThumbnailClientController;

namespace platform {
class Notification;
}

// Keeps the thumbnails of a browser window's items up to date. Items marked as needing a
// thumbnail are counted into a run; while a run lasts, every tick (a repeating 0.1 s timer, and
// every arrival of results) sends small batches to the two thumbnail services, the items on
// screen first: at most 3 items to the parallel service and 1 movie or animated GIF to the
// serialized one, and only while the chosen client has room. Results are stored in the items
// (thumbnail, pixel size, duration, metadata), failures are logged, the progress display
// advances and the grid redraws the items that came back. The run ends when every counted
// item is back, or when the window closes.
//
// An item whose file cannot be found is counted as done and marked unavailable, so a run
// always ends; it stays marked for a thumbnail and is tried again by the next run. The
// orientation stored in a picture is turned into a window state only for items that have none,
// so the user's own turns, crop and adjustments survive remade thumbnails.
//
// The pipeline registers its consumer token with the clients when made and unregisters it when
// destroyed. Main thread only.
class TLBrowserThumbnailPipeline : public QObject
{
    Q_OBJECT

public:
    // Items per tick for each service.
    static constexpr int parallelBatchSize = 3;
    static constexpr int serializedBatchSize = 1;
    static constexpr int tickMilliseconds = 100;

    // With the program's two shared clients.
    explicit TLBrowserThumbnailPipeline(TLBrowserThumbnailPipelineHost &host, QObject *parent = nullptr);
    // With clients of one's own (tests).
    TLBrowserThumbnailPipeline(TLBrowserThumbnailPipelineHost &host,
                               TLThumbnailClientController *defaultClient,
                               TLThumbnailClientController *serializedClient, QObject *parent = nullptr);
    ~TLBrowserThumbnailPipeline() override;

    quint32 consumerToken() const { return m_consumerToken; }

    // Counts the items that need thumbnails and starts the timer when there are any and it is
    // not running yet. Called after the window is set up, after undo and redo, whenever the
    // arranged items change and after items were marked stale.
    void installThumbnailTaskTimer();
    // One tick: queues the next batches.
    void updateThumbnails();
    // Takes in the results of the window's token (TLThumbnailsProcessed), then runs a tick.
    void thumbnailsProcessed(const platform::Notification &notification);
    // Counts one finished item; ends the run when all are done.
    void processedThumbnail();
    // Both counters to 0, then the timer goes.
    void endThumbnailTasks();
    void removeThumbnailTaskTimer();

    qint32 thumbnailsToProcess() const { return m_thumbnailsToProcess; }
    qint32 thumbnailsProcessed() const { return m_thumbnailsProcessed; }
    bool hasPendingThumbnails() const { return m_thumbnailsToProcess > m_thumbnailsProcessed; }
    // Null while no run is active.
    QTimer *thumbnailTaskTimer() const { return m_thumbnailTaskTimer; }

    // Starts the shared parallel service without a request, and the set-up of the decoders the
    // window draws thumbnails with on another thread, when a window is about to be made with
    // files still to catalogue: both take about as long to load as that work.
    static void startSharedServices();

    // The options every request carries: "size" and "quality" from the preferences.
    static QVariantMap thumbnailOptions();

private:
    TLBrowserThumbnailPipelineHost &m_host;
    QPointer<TLThumbnailClientController> m_defaultClient;
    QPointer<TLThumbnailClientController> m_serializedClient;
    bool m_sharedClients = false;
    quint32 m_consumerToken = 0;
    qint32 m_thumbnailsToProcess = 0;
    qint32 m_thumbnailsProcessed = 0;
    QTimer *m_thumbnailTaskTimer = nullptr;
    // Items of this run whose files could not be found: counted as done, not walked again.
    QSet<quint32> m_unresolvedItems;
};
