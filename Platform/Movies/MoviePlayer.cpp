#include "Platform/Movies/MoviePlayer.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MoviePlayerView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <mpv/client.h>
#include <mpv/render.h>

namespace platform {

const QString MoviePlayer::errorDomain = QStringLiteral("tl.platform.movieplayer");

namespace {

// How long opening may take before it is given up.
constexpr qint64 openingLimitMs = 10000;

enum Property : uint64_t {
    TimePosition = 1,
    Pause,
    Speed,
    PlayDirection,
    Volume,
    Mute,
    LoopFile,
    EndReached,
    TrackList,
    DisplayWidth,
    DisplayHeight,
};

Error makeError(MoviePlayer::ErrorCode code, const QString &message, const QString &path = {})
{
    QVariantMap info{{Error::localizedDescriptionKey, message}};
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(MoviePlayer::errorDomain, code, info);
}

QString seconds(double value)
{
    return QString::number(value, 'f', 6);
}

// Chapters as the player's times are: at the movie's scale.
QList<MovieChapter> atMovieScale(QList<MovieChapter> chapters)
{
    for (MovieChapter &chapter : chapters) {
        chapter.start = chapter.start.convertedToScale(MovieAsset::timeScale);
        chapter.duration = chapter.duration.convertedToScale(MovieAsset::timeScale);
    }
    return chapters;
}

// An edit list in mpv's EDL form: each file name carries its length in bytes, so no character
// of a path can end it early or add a field.
QByteArray editList(const MovieAsset &movie)
{
    QByteArray list = "edl://";
    const QStringList paths = movie.sourcePaths();
    for (const MovieSegment &segment : movie.segments()) {
        const QByteArray path = paths.value(segment.source).toUtf8();
        list += '%' + QByteArray::number(path.size()) + '%' + path + ",start=" + seconds(segment.start.seconds()).toLatin1() +
                ",length=" + seconds(segment.duration.seconds()).toLatin1() + ';';
    }
    return list;
}

// Frame threads hold a picture each and the first picture waits until each has been handed
// one: up to full HD a few of them play smoothly, show the first picture sooner and hold less
// memory than one on every core. Larger pictures keep mpv's choice.
QByteArray decoderThreadOption(const MovieAsset &movie)
{
    constexpr double fewThreadsUpToPixels = 1920.0 * 1088.0;
    constexpr int fewThreads = 4;
    for (const MovieTrack &track : movie.tracks()) {
        if (track.isVisual() && track.naturalSize.width * track.naturalSize.height <= fewThreadsUpToPixels)
            return ",vd-lavc-threads=" + QByteArray::number(fewThreads);
        if (track.isVisual())
            break;
    }
    return {};
}

QString nodeString(const mpv_node &node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

qint64 nodeInteger(const mpv_node &node)
{
    if (node.format == MPV_FORMAT_INT64)
        return node.u.int64;
    if (node.format == MPV_FORMAT_DOUBLE)
        return qint64(node.u.double_);
    return 0;
}

// Calls the function with each map of an mpv node list property, as a lookup by key.
template <typename Function>
void forEachEntry(mpv_handle *mpv, const char *property, Function function)
{
    mpv_node list;
    if (mpv_get_property(mpv, property, MPV_FORMAT_NODE, &list) < 0)
        return;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node &entry = list.u.list->values[i];
            if (entry.format != MPV_FORMAT_NODE_MAP)
                continue;
            const auto value = [&entry](const char *key) -> mpv_node {
                for (int k = 0; k < entry.u.list->num; ++k) {
                    if (qstrcmp(entry.u.list->keys[k], key) == 0)
                        return entry.u.list->values[k];
                }
                mpv_node none;
                none.format = MPV_FORMAT_NONE;
                return none;
            };
            function(value);
        }
    }
    mpv_free_node_contents(&list);
}

// Draws the player's pictures in software on a thread of its own. mpv's core may wait for
// the thread that renders, so that thread calls nothing of mpv but its render functions; the
// picture size comes from the main thread.
class SoftwareRenderer
{
public:
    SoftwareRenderer(mpv_handle *mpv, MoviePlayer *player) : m_player(player)
    {
        mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_context, mpv, parameters) < 0) {
            m_context = nullptr;
            return;
        }
        m_thread = std::thread([this] { run(); });
        mpv_render_context_set_update_callback(
            m_context,
            [](void *opaque) {
                auto *renderer = static_cast<SoftwareRenderer *>(opaque);
                const std::lock_guard lock(renderer->m_mutex);
                renderer->m_woken = true;
                renderer->m_wake.notify_one();
            },
            this);
    }

    ~SoftwareRenderer()
    {
        if (!m_context)
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_one();
        }
        m_thread.join();
        mpv_render_context_free(m_context);
    }

    // A new size draws the picture again.
    void setSize(int width, int height)
    {
        const std::lock_guard lock(m_mutex);
        if (width == m_width && height == m_height)
            return;
        m_width = width;
        m_height = height;
        m_redraw = true;
        m_woken = true;
        m_wake.notify_one();
    }

    QImage frame() const
    {
        const std::lock_guard lock(m_mutex);
        return m_frame;
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_frame = QImage();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_woken || m_stopping; });
            if (m_stopping)
                return;
            m_woken = false;
            const int width = m_width;
            const int height = m_height;
            const bool redraw = std::exchange(m_redraw, false);
            lock.unlock();
            QImage image;
            const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
            const bool drawable = width > 0 && height > 0 && width <= 16384 && height <= 16384;
            if (newFrame && !drawable) {
                // mpv's video output holds each new picture until it is taken, for a fifth of
                // a second, before it goes on: the first picture comes before its size reaches
                // this thread. It is taken without drawing, and drawn as the size arrives.
                int skip = 1;
                mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context_render(m_context, parameters);
            }
            if ((newFrame || redraw) && drawable) {
                image = QImage(width, height, QImage::Format_RGBX8888);
                int size[2] = {width, height};
                size_t stride = size_t(image.bytesPerLine());
                mpv_render_param parameters[] = {
                    {MPV_RENDER_PARAM_SW_SIZE, size},
                    {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                    {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                    {MPV_RENDER_PARAM_INVALID, nullptr},
                };
                if (mpv_render_context_render(m_context, parameters) < 0)
                    image = QImage();
            }
            lock.lock();
            if (!image.isNull()) {
                m_frame = image;
                QMetaObject::invokeMethod(m_player, &MoviePlayer::frameChanged, Qt::QueuedConnection);
            }
        }
    }

    MoviePlayer *m_player;
    mpv_render_context *m_context = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    bool m_stopping = false;
    bool m_redraw = false;
    int m_width = 0;
    int m_height = 0;
    QImage m_frame;
};

} // namespace

// A movie read on a pool thread for openInBackground(): the thread fills it, then hands it
// to the main thread.
struct BackgroundRead
{
    QString path;
    MovieAsset movie;
    std::unique_ptr<RegularFile> file;
    Error error;
    // Main thread only: the player, while discarded is false. It is set once the player took
    // another movie, closed or went away: the result is dropped.
    MoviePlayer *player = nullptr;
    bool discarded = false;
};

namespace {

// What an mpv event means for a movie being loaded.
enum class LoadStep { Waiting, Loaded, Failed };

} // namespace

class MoviePlayerPrivate
{
public:
    MoviePlayer::Output output = MoviePlayer::Output::None;
    mpv_handle *mpv = nullptr;
    std::unique_ptr<SoftwareRenderer> software;
    QPointer<MoviePlayerView> view;
    std::atomic<bool> eventsPending{false};

    MovieAsset movie;
    // The movie's file as checked when it was opened; mpv reads it through this descriptor.
    std::unique_ptr<RegularFile> file;
    bool open = false;
    MediaTime duration{0, MovieAsset::timeScale, 0};
    double frameRate = 30;
    double position = 0;
    std::optional<double> seekTarget; // seconds, until mpv has reached it
    double rate = 0;
    double preferredRate = 1;
    double subtitleInset = 0;
    MediaTimeRange selection{MediaTime{0, MovieAsset::timeScale, 0}, MediaTime{0, MovieAsset::timeScale, 0}};
    bool selectionOnly = false;
    bool loops = false;
    // A movie being read for openInBackground(), until mpv is handed it.
    std::shared_ptr<BackgroundRead> reading;
    // mpv was handed a movie and has not yet said whether it plays it; loadingEntry is its
    // playlist entry (0 when mpv did not say), so that the end of a file stopped before does
    // not count as this one failing.
    bool loading = false;
    bool loadStarted = false;
    int64_t loadingEntry = 0;
    MovieAsset loadingMovie;
    // Counts the loads, so that the time limit of an earlier one ends nothing.
    quint64 loadNumber = 0;
    // The movie handed to mpv last has not yet shown a picture.
    bool awaitingFirstPicture = false;
    // The movie's own chapters: mpv's list of an edit list has one chapter per segment, named
    // after its file, so the chapters are never taken from mpv.
    QList<MovieChapter> chapters;
    int chapter = -1;

    double durationSeconds() const { return duration.seconds(); }

    bool flag(const char *name) const
    {
        int value = 0;
        return mpv_get_property(mpv, name, MPV_FORMAT_FLAG, &value) >= 0 && value;
    }
    double number(const char *name, double fallback = 0) const
    {
        double value = fallback;
        return mpv_get_property(mpv, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : fallback;
    }
    qint64 integer(const char *name, qint64 fallback = 0) const
    {
        int64_t value = fallback;
        return mpv_get_property(mpv, name, MPV_FORMAT_INT64, &value) >= 0 ? value : fallback;
    }
    QString text(const char *name) const
    {
        char *value = mpv_get_property_string(mpv, name);
        const QString result = value ? QString::fromUtf8(value) : QString();
        mpv_free(value);
        return result;
    }
    void set(const char *name, const char *value) { mpv_set_property_string(mpv, name, value); }
    void setFlag(const char *name, bool value)
    {
        int flagValue = value ? 1 : 0;
        mpv_set_property(mpv, name, MPV_FORMAT_FLAG, &flagValue);
    }
    void setNumber(const char *name, double value) { mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value); }
    void command(std::initializer_list<QByteArray> words)
    {
        std::vector<const char *> arguments;
        for (const QByteArray &word : words)
            arguments.push_back(word.constData());
        arguments.push_back(nullptr);
        mpv_command(mpv, arguments.data());
    }

    void seek(double to)
    {
        to = std::clamp(to, 0.0, durationSeconds());
        seekTarget = to;
        command({"seek", seconds(to).toLatin1(), "absolute+exact"});
    }

    // Steps sent one after another (an arrow key pressed quickly or held) each count from the
    // target of the one before; the restart that ends an earlier seek must not put back where
    // that one landed, or the later steps are lost. So while paused a restart ends the target
    // only on the target's own picture. A target that no picture starts at exactly (a time
    // inside a frame, the very end) stays what the time reads until the movie plays.
    bool reachedSeekTarget(double at) const
    {
        return !seekTarget || std::abs(at - *seekTarget) <= 0.5 / frameRate;
    }

    // Playing goes on from the time asked for last, which then is where the movie is.
    void playFromSeekTarget()
    {
        if (!seekTarget)
            return;
        position = *seekTarget;
        seekTarget.reset();
    }

    // The A-B loop follows the selection while the selection is played and looped.
    void applySelectionLoop()
    {
        const bool loopSelection = open && selectionOnly && loops && !selection.isEmpty();
        set("ab-loop-a", loopSelection ? seconds(selection.start.seconds()).toLatin1().constData() : "no");
        set("ab-loop-b", loopSelection ? seconds(selection.end().seconds()).toLatin1().constData() : "no");
        set("loop-file", loops && !(selectionOnly && !selection.isEmpty()) ? "inf" : "no");
    }

    // Where the event leaves the movie being loaded.
    LoadStep loadStep(const mpv_event &event)
    {
        const auto entryOf = [&event]() -> int64_t {
            if (event.event_id == MPV_EVENT_START_FILE && event.data)
                return static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
            if (event.event_id == MPV_EVENT_END_FILE && event.data)
                return static_cast<const mpv_event_end_file *>(event.data)->playlist_entry_id;
            return 0;
        };
        const bool ours = loadingEntry == 0 || event.event_id == MPV_EVENT_FILE_LOADED || entryOf() == loadingEntry;
        if (event.event_id == MPV_EVENT_START_FILE && ours)
            loadStarted = true;
        else if (event.event_id == MPV_EVENT_END_FILE && loadStarted && ours)
            return LoadStep::Failed;
        else if (event.event_id == MPV_EVENT_FILE_LOADED && loadStarted)
            return LoadStep::Loaded;
        return LoadStep::Waiting;
    }

    double currentRate() const
    {
        if (!open || flag("pause"))
            return 0;
        const double speed = number("speed", 1);
        return text("play-dir") == QLatin1String("backward") ? -speed : speed;
    }
};

MoviePlayer::MoviePlayer(Output output, QObject *parent) : QObject(parent), d(std::make_unique<MoviePlayerPrivate>())
{
    FFmpegInput::quietLibraries();
    d->output = output;
    d->mpv = mpv_create();
    if (!d->mpv)
        return;
    const bool rendersInSoftware = output == Output::Image || output == Output::SoftwareView;
    const bool playsSound = output == Output::View || output == Output::SoftwareView;
    // mpv reads nothing of its own and opens nothing it is not given.
    const std::pair<const char *, const char *> options[] = {
        {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"}, {"access-references", "no"},
        {"load-unsafe-playlists", "no"}, {"ordered-chapters", "no"}, {"resume-playback", "no"},
        {"save-position-on-quit", "no"}, {"load-auto-profiles", "no"}, {"sub-auto", "no"}, {"audio-file-auto", "no"},
        {"cover-art-auto", "no"}, {"osc", "no"}, {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"},
        {"terminal", "no"}, {"stop-screensaver", "no"}, {"idle", "yes"}, {"keep-open", "yes"}, {"hr-seek", "yes"},
        {"osd-level", "0"}, {"volume-max", "300"}, {"pause", "yes"}, {"hwdec", "no"},
        // Without mpv's key bindings its statistics and console scripts can never show; they
        // would still start a script thread with every player.
        {"load-stats-overlay", "no"}, {"load-osd-console", "no"},
        // A view draws through a render context that exists only once its window shows, and
        // mpv ends a file whose video output finds no render context: the view's player shows
        // into nothing until its view is ready (videoOutputReady()).
        {"vo", rendersInSoftware ? "libmpv" : "null"}, {"ao", playsSound ? "pulse,alsa,null" : "null"},
    };
    for (const auto &[name, value] : options)
        mpv_set_option_string(d->mpv, name, value);
    // The demuxer options of FFmpeg: local files only, through the demuxers of real containers.
    QByteArray demuxers = FFmpegInput::allowedDemuxers;
    const char *keys[] = {"protocol_whitelist", "format_whitelist", "enable_drefs"};
    const char *values[] = {"file", demuxers.constData(), "0"};
    mpv_node entries[3];
    for (int i = 0; i < 3; ++i) {
        entries[i].format = MPV_FORMAT_STRING;
        entries[i].u.string = const_cast<char *>(values[i]);
    }
    mpv_node_list map{3, entries, const_cast<char **>(keys)};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_MAP;
    node.u.list = &map;
    mpv_set_option(d->mpv, "demuxer-lavf-o", MPV_FORMAT_NODE, &node);
    mpv_set_option(d->mpv, "stream-lavf-o", MPV_FORMAT_NODE, &node);
    if (mpv_initialize(d->mpv) < 0) {
        mpv_terminate_destroy(d->mpv);
        d->mpv = nullptr;
        return;
    }
    mpv_observe_property(d->mpv, TimePosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(d->mpv, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(d->mpv, Speed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(d->mpv, PlayDirection, "play-dir", MPV_FORMAT_STRING);
    mpv_observe_property(d->mpv, Volume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(d->mpv, Mute, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(d->mpv, LoopFile, "loop-file", MPV_FORMAT_STRING);
    mpv_observe_property(d->mpv, EndReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(d->mpv, TrackList, "track-list", MPV_FORMAT_NONE);
    // mpv calls these from its own threads: they only queue work for the main thread.
    mpv_set_wakeup_callback(
        d->mpv,
        [](void *opaque) {
            auto *player = static_cast<MoviePlayer *>(opaque);
            if (!player->d->eventsPending.exchange(true))
                QMetaObject::invokeMethod(player, &MoviePlayer::handleEvents, Qt::QueuedConnection);
        },
        this);
    mpv_observe_property(d->mpv, DisplayWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(d->mpv, DisplayHeight, "dheight", MPV_FORMAT_INT64);
    if (rendersInSoftware) {
        // Connected first, so that the first picture is noted before anyone draws it.
        connect(this, &MoviePlayer::frameChanged, this, &MoviePlayer::noteFirstPicture);
        d->software = std::make_unique<SoftwareRenderer>(d->mpv, this);
    }
}

MoviePlayer::~MoviePlayer()
{
    if (d->reading)
        d->reading->discarded = true;
    if (d->view)
        d->view->releasePlayer();
    d->software.reset();
    if (d->mpv) {
        mpv_set_wakeup_callback(d->mpv, nullptr, nullptr);
        mpv_terminate_destroy(d->mpv);
    }
}

bool MoviePlayer::open(const QString &path, Error *error)
{
    Error reason;
    const MovieAsset movie = MovieAsset::open(path, &reason);
    if (movie.isNull()) {
        if (error)
            *error = makeError(NotAMovie, reason.localizedDescription(), path);
        return false;
    }
    return open(movie, error);
}

bool MoviePlayer::open(const MovieAsset &movie, Error *error)
{
    close();
    // Opening completes before this returns, as opening a movie document expects.
    std::unique_ptr<RegularFile> file;
    if (!movie.isNull() && movie.isWholeFile())
        file = std::make_unique<RegularFile>(movie.path());
    Error reason;
    if (!startLoading(movie, std::move(file), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    LoadStep step = LoadStep::Waiting;
    while (step == LoadStep::Waiting && clock.elapsed() < openingLimitMs)
        step = d->loadStep(*mpv_wait_event(d->mpv, double(openingLimitMs - clock.elapsed()) / 1000.0));
    if (step == LoadStep::Loaded) {
        finishLoading();
        return true;
    }
    if (error)
        *error = makeError(step == LoadStep::Failed ? NotAMovie : PlayerFailed,
                           step == LoadStep::Failed ? QStringLiteral("The movie could not be played.")
                                                    : QStringLiteral("The movie took too long to open."),
                           movie.path());
    close();
    return false;
}

void MoviePlayer::openInBackground(const QString &path)
{
    close();
    auto read = std::make_shared<BackgroundRead>();
    read->path = path;
    read->player = this;
    d->reading = read;
    // Reading the movie can take long (a large file, a slow disk): it runs on a pool thread,
    // and only its result comes back here. Not on an operation queue of the player's own:
    // destroying that would wait for the reading, and a player may go while its movie is read.
    QThreadPool::globalInstance()->start([read] {
        read->movie = MovieAsset::open(read->path, &read->error);
        if (!read->movie.isNull() && read->movie.isWholeFile())
            read->file = std::make_unique<RegularFile>(read->movie.path());
        // Handed back through the application object, which outlives every player.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [read] {
                if (!read->discarded)
                    read->player->takeBackgroundRead(*read);
            },
            Qt::QueuedConnection);
    });
}

void MoviePlayer::takeBackgroundRead(BackgroundRead &read)
{
    d->reading.reset();
    Error error;
    if (read.movie.isNull()) {
        Q_EMIT openFailed(makeError(NotAMovie, read.error.localizedDescription(), read.path));
        return;
    }
    if (!startLoading(read.movie, std::move(read.file), &error)) {
        Q_EMIT openFailed(error);
        return;
    }
    QTimer::singleShot(openingLimitMs, this, [this, load = d->loadNumber] {
        if (d->loading && d->loadNumber == load)
            failLoading(makeError(PlayerFailed, QStringLiteral("The movie took too long to open."), d->loadingMovie.path()));
    });
}

bool MoviePlayer::isOpening() const
{
    return d->reading || d->loading;
}

bool MoviePlayer::awaitsFirstPicture() const
{
    return d->reading || d->loading || (d->open && d->awaitingFirstPicture);
}

void MoviePlayer::noteFirstPicture()
{
    if (!d->open || !std::exchange(d->awaitingFirstPicture, false))
        return;
    Q_EMIT firstPictureReady();
}

bool MoviePlayer::startLoading(const MovieAsset &movie, std::unique_ptr<RegularFile> file, Error *error)
{
    const auto fail = [&](ErrorCode code, const QString &message) {
        if (error)
            *error = makeError(code, message, movie.path());
        close();
        return false;
    };
    if (!d->mpv)
        return fail(PlayerFailed, QStringLiteral("The movie player could not be started."));
    if (movie.isNull() || !movie.hasDuration())
        return fail(NotAMovie, QStringLiteral("The movie has no length."));
    const bool wholeFile = movie.isWholeFile();
    // mpv opens what it is given itself, and what was checked when the movie was read may have
    // been replaced by a pipe since: it is given the file checked after the reading, through
    // its descriptor, which stays open while the movie is (on a failure, until mpv was stopped).
    if (wholeFile) {
        d->file = std::move(file);
        if (!d->file)
            return fail(NotAMovie, QStringLiteral("The movie could not be played."));
        if (!d->file->isOpen())
            return fail(NotAMovie, d->file->error().localizedDescription());
    }
    const QByteArray url = wholeFile ? QFile::encodeName(d->file->descriptorPath()) : editList(movie);
    // A file of its own is read by FFmpeg's demuxers only, as MovieAsset read it.
    // An edit list refers to the files it names, which MovieAsset opened.
    QByteArray fileOptions = wholeFile ? "demuxer=lavf" : "access-references=yes";
    // The descriptor's path has no extension to guess a format from: the demuxer that read the
    // movie reads it again.
    if (const QByteArray format = movie.formatName().section(u',', 0, 0).toLatin1(); wholeFile && !format.isEmpty())
        fileOptions += ",demuxer-lavf-format=" + format;
    fileOptions += decoderThreadOption(movie);
    const char *load[] = {"loadfile", url.constData(), "replace", fileOptions.constData(), nullptr};
    mpv_node result;
    if (mpv_command_ret(d->mpv, load, &result) < 0)
        return fail(PlayerFailed, QStringLiteral("The movie could not be played."));
    d->loadingEntry = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int k = 0; k < result.u.list->num; ++k) {
            if (qstrcmp(result.u.list->keys[k], "playlist_entry_id") == 0)
                d->loadingEntry = nodeInteger(result.u.list->values[k]);
        }
    }
    mpv_free_node_contents(&result);
    d->loading = true;
    d->loadStarted = false;
    d->awaitingFirstPicture = true;
    d->loadingMovie = movie;
    ++d->loadNumber;
    return true;
}

void MoviePlayer::finishLoading()
{
    const MovieAsset movie = std::exchange(d->loadingMovie, MovieAsset());
    d->loading = false;
    d->movie = movie;
    d->open = true;
    if (d->software)
        d->software->setSize(int(d->integer("dwidth")), int(d->integer("dheight")));
    d->duration = movie.duration();
    d->position = 0;
    d->seekTarget.reset();
    d->selection = movie.selection();
    d->chapters = atMovieScale(movie.chapters());
    d->chapter = chapterAt(0);
    d->rate = 0;
    for (const MovieTrack &track : movie.tracks()) {
        if (!track.isVisual())
            continue;
        const double counted = track.sampleCount > 0 && track.mediaDuration.value > 0
                                   ? double(track.sampleCount) / track.mediaDuration.seconds()
                                   : 0;
        const double rate = counted > 0 ? counted : track.averageFrameRate;
        if (rate > 0 && rate < 1000)
            d->frameRate = rate;
        break;
    }
    d->applySelectionLoop();
    Q_EMIT timeChanged();
    Q_EMIT selectionChanged();
    Q_EMIT tracksChanged();
    Q_EMIT chapterChanged();
}

void MoviePlayer::failLoading(const Error &error)
{
    close();
    Q_EMIT openFailed(error);
}

void MoviePlayer::close()
{
    const bool wasOpen = d->open;
    const bool wasLoading = d->loading;
    d->open = false;
    if (d->reading) {
        d->reading->discarded = true;
        d->reading.reset();
    }
    d->loading = false;
    d->awaitingFirstPicture = false;
    d->loadingMovie = MovieAsset();
    d->movie = MovieAsset();
    d->chapters.clear();
    d->chapter = -1;
    d->duration = MediaTime{0, MovieAsset::timeScale, 0};
    d->position = 0;
    d->seekTarget.reset();
    if (d->software)
        d->software->clear();
    if (d->mpv && (wasOpen || wasLoading || d->file)) {
        d->setFlag("pause", true);
        const char *stop[] = {"stop", nullptr};
        mpv_command(d->mpv, stop);
    }
    d->file.reset();
    if (wasOpen && d->rate != 0) {
        d->rate = 0;
        Q_EMIT rateChanged();
    }
}

bool MoviePlayer::isOpen() const
{
    return d->open;
}

MoviePlayer::Output MoviePlayer::output() const
{
    return d->output;
}

const MovieAsset &MoviePlayer::movie() const
{
    return d->movie;
}

bool MoviePlayer::hasAudio() const
{
    if (!d->open)
        return false;
    const QList<MovieTrack> tracks = d->movie.tracks();
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const MovieTrack &track) { return track.mediaType == QLatin1String("soun"); });
}

void MoviePlayer::play()
{
    if (!d->open)
        return;
    const double now = d->seekTarget.value_or(d->position);
    std::optional<double> from;
    if (d->selectionOnly && !d->selection.isEmpty()) {
        if (now < d->selection.start.seconds() || now >= d->selection.end().seconds() - 1e-6)
            from = d->selection.start.seconds();
    } else if (d->flag("eof-reached") || now >= d->durationSeconds() - 1e-6) {
        // Playing from the end starts over, as the platform's movies do.
        from = 0.0;
    }
    if (from)
        d->seek(*from);
    else
        d->playFromSeekTarget();
    d->setNumber("speed", d->preferredRate);
    d->set("play-dir", "forward");
    d->setFlag("pause", false);
}

bool MoviePlayer::isAtEnd() const
{
    return d->open && (d->flag("eof-reached") || d->seekTarget.value_or(d->position) >= d->durationSeconds() - 1e-6);
}

void MoviePlayer::pause()
{
    if (d->open)
        d->setFlag("pause", true);
}

bool MoviePlayer::isPlaying() const
{
    return d->currentRate() != 0;
}

double MoviePlayer::rate() const
{
    return d->currentRate();
}

void MoviePlayer::setRate(double rate)
{
    if (!d->open || std::isnan(rate))
        return;
    if (rate == 0) {
        pause();
        return;
    }
    d->playFromSeekTarget();
    d->setNumber("speed", std::clamp(std::abs(rate), 0.01, 100.0));
    d->set("play-dir", rate < 0 ? "backward" : "forward");
    d->setFlag("pause", false);
}

double MoviePlayer::subtitleBottomInset() const
{
    return d->subtitleInset;
}

void MoviePlayer::setSubtitleBottomInset(double fraction)
{
    if (std::isnan(fraction))
        return;
    d->subtitleInset = std::clamp(fraction, 0.0, 0.9);
    // mpv places the subtitles' bottom edge at this percentage of the picture's height.
    if (d->mpv)
        d->setNumber("sub-pos", 100.0 * (1.0 - d->subtitleInset));
}

double MoviePlayer::preferredRate() const
{
    return d->preferredRate;
}

void MoviePlayer::setPreferredRate(double rate)
{
    if (!(rate > 0) || std::isinf(rate))
        return;
    d->preferredRate = std::clamp(rate, 0.01, 100.0);
    if (d->currentRate() > 0)
        setRate(d->preferredRate);
}

MediaTime MoviePlayer::duration() const
{
    return d->duration;
}

MediaTime MoviePlayer::currentTime() const
{
    if (!d->open)
        return MediaTime{0, MovieAsset::timeScale, 0};
    const double at = std::clamp(d->seekTarget.value_or(d->position), 0.0, d->durationSeconds());
    return MediaTime::fromSeconds(at, MovieAsset::timeScale);
}

void MoviePlayer::setCurrentTime(const MediaTime &time)
{
    if (!d->open)
        return;
    d->seek(time.seconds());
    Q_EMIT timeChanged();
    noteChapter();
}

void MoviePlayer::goToBeginning()
{
    setCurrentTime(MediaTime{0, MovieAsset::timeScale, 0});
}

void MoviePlayer::goToEnd()
{
    setCurrentTime(d->duration);
}

void MoviePlayer::stepForward()
{
    step(1);
}

void MoviePlayer::stepBackward()
{
    step(-1);
}

void MoviePlayer::step(int frames)
{
    if (!d->open)
        return;
    pause();
    // Frame by frame on the movie's frame grid, so the new time is known at once. A time
    // between two frames steps to the neighbouring one; the last frame starts one frame before
    // the end.
    const double frame = 1.0 / d->frameRate;
    const double now = d->seekTarget.value_or(d->position) / frame;
    const double to = frames > 0 ? std::floor(now + 1e-6) + frames : std::ceil(now - 1e-6) + frames;
    d->seek(std::clamp(to * frame, 0.0, std::max(0.0, d->durationSeconds() - frame)));
    Q_EMIT timeChanged();
    noteChapter();
}

double MoviePlayer::volume() const
{
    return d->mpv ? d->number("volume", 100) / 100.0 : 0;
}

void MoviePlayer::setVolume(double volume)
{
    if (d->mpv && !std::isnan(volume))
        d->setNumber("volume", std::clamp(volume, 0.0, 3.0) * 100.0);
}

bool MoviePlayer::isMuted() const
{
    return d->mpv && d->flag("mute");
}

void MoviePlayer::setMuted(bool muted)
{
    if (d->mpv)
        d->setFlag("mute", muted);
}

bool MoviePlayer::loops() const
{
    return d->loops;
}

void MoviePlayer::setLoops(bool loops)
{
    if (d->loops == loops)
        return;
    d->loops = loops;
    if (d->mpv)
        d->applySelectionLoop();
    Q_EMIT loopChanged();
}

MediaTimeRange MoviePlayer::selection() const
{
    return d->selection;
}

void MoviePlayer::setSelection(const MediaTimeRange &range)
{
    const MediaTimeRange normal = range.normalized();
    const qint64 length = d->duration.value;
    const qint64 from = std::clamp(normal.start.convertedToScale(MovieAsset::timeScale).value, qint64(0), length);
    const qint64 to = std::clamp(normal.end().convertedToScale(MovieAsset::timeScale).value, qint64(0), length);
    const MediaTimeRange selection{MediaTime{from, MovieAsset::timeScale, 0}, MediaTime{to - from, MovieAsset::timeScale, 0}};
    if (selection == d->selection)
        return;
    d->selection = selection;
    if (d->mpv)
        d->applySelectionLoop();
    Q_EMIT selectionChanged();
}

bool MoviePlayer::playsSelectionOnly() const
{
    return d->selectionOnly;
}

void MoviePlayer::setPlaysSelectionOnly(bool only)
{
    d->selectionOnly = only;
    if (d->mpv)
        d->applySelectionLoop();
}

namespace {

QList<PlayerTrack> tracksOfKind(mpv_handle *mpv, const char *kind)
{
    QList<PlayerTrack> tracks;
    if (!mpv)
        return tracks;
    forEachEntry(mpv, "track-list", [&](const auto &value) {
        if (nodeString(value("type")) != QLatin1String(kind))
            return;
        PlayerTrack track;
        track.id = int(nodeInteger(value("id")));
        track.streamIndex = value("ff-index").format == MPV_FORMAT_NONE ? -1 : int(nodeInteger(value("ff-index")));
        track.title = nodeString(value("title"));
        track.language = nodeString(value("lang"));
        const mpv_node selected = value("selected");
        track.selected = selected.format == MPV_FORMAT_FLAG && selected.u.flag;
        const mpv_node isDefault = value("default");
        track.isDefault = isDefault.format == MPV_FORMAT_FLAG && isDefault.u.flag;
        tracks.append(track);
    });
    return tracks;
}

// mpv takes a track's name from its "title" tag only; QuickTime and MPEG-4 files keep it as the
// track's handler name, which the movie reads as the track's name: that name stands in.
QList<PlayerTrack> namedByMovie(QList<PlayerTrack> tracks, const MovieAsset &movie)
{
    const QList<MovieTrack> described = movie.tracks();
    for (PlayerTrack &track : tracks) {
        if (!track.title.isEmpty() || track.streamIndex < 0)
            continue;
        const auto same = std::find_if(described.begin(), described.end(),
                                       [&](const MovieTrack &movieTrack) { return movieTrack.streamIndex == track.streamIndex; });
        if (same != described.end())
            track.title = same->displayName;
    }
    return tracks;
}

int selectedTrack(const QString &value)
{
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok ? id : 0;
}

} // namespace

QList<PlayerTrack> MoviePlayer::audioTracks() const
{
    return d->open ? namedByMovie(tracksOfKind(d->mpv, "audio"), d->movie) : QList<PlayerTrack>();
}

QList<PlayerTrack> MoviePlayer::subtitleTracks() const
{
    return d->open ? namedByMovie(tracksOfKind(d->mpv, "sub"), d->movie) : QList<PlayerTrack>();
}

int MoviePlayer::currentAudioTrack() const
{
    return d->open ? selectedTrack(d->text("aid")) : 0;
}

void MoviePlayer::setCurrentAudioTrack(int id)
{
    if (d->open)
        d->set("aid", id > 0 ? QByteArray::number(id).constData() : "no");
}

int MoviePlayer::currentSubtitleTrack() const
{
    return d->open ? selectedTrack(d->text("sid")) : 0;
}

void MoviePlayer::setCurrentSubtitleTrack(int id)
{
    if (d->open)
        d->set("sid", id > 0 ? QByteArray::number(id).constData() : "no");
}

QList<MovieChapter> MoviePlayer::chapters() const
{
    return d->open ? d->chapters : QList<MovieChapter>();
}

int MoviePlayer::currentChapter() const
{
    return d->open ? chapterAt(currentTime().convertedToScale(MovieAsset::timeScale).value) : -1;
}

int MoviePlayer::chapterAt(qint64 time) const
{
    int index = -1;
    for (qsizetype i = 0; i < d->chapters.size(); ++i) {
        if (d->chapters[i].start.value <= time)
            index = int(i);
    }
    return index;
}

void MoviePlayer::noteChapter()
{
    const int now = currentChapter();
    if (now == d->chapter)
        return;
    d->chapter = now;
    Q_EMIT chapterChanged();
}

bool MoviePlayer::setChapters(const QList<MovieChapter> &chapters, Error *error)
{
    if (d->movie.isNull() || !d->movie.setChapters(chapters, error))
        return false;
    d->chapters = atMovieScale(d->movie.chapters());
    d->chapter = currentChapter();
    Q_EMIT chapterChanged();
    return true;
}

void MoviePlayer::setCurrentChapter(int index)
{
    const QList<MovieChapter> all = chapters();
    if (index < 0 || index >= all.size())
        return;
    d->seek(all[index].start.seconds());
    Q_EMIT timeChanged();
    noteChapter();
}

mpv_handle *MoviePlayer::handle() const
{
    return d->mpv;
}

void MoviePlayer::attachView(MoviePlayerView *view)
{
    d->view = view;
}

void MoviePlayer::videoOutputReady()
{
    // mpv replaces the running video output and goes on showing the movie where it stands.
    if (d->mpv && d->output == Output::View)
        d->set("vo", "libmpv");
}

void MoviePlayer::setPictureTransform(int clockwiseDegrees, bool flipHorizontal, bool flipVertical)
{
    if (!d->mpv)
        return;
    const int degrees = ((clockwiseDegrees / 90 * 90) % 360 + 360) % 360;
    d->set("video-rotate", QByteArray::number(degrees).constData());
    QByteArrayList filters;
    if (flipHorizontal)
        filters.append("hflip");
    if (flipVertical)
        filters.append("vflip");
    d->set("vf", filters.join(',').constData());
}

QImage MoviePlayer::currentFrame() const
{
    return d->software ? d->software->frame() : QImage();
}

void MoviePlayer::handleEvents()
{
    d->eventsPending = false;
    if (!d->mpv)
        return;
    while (true) {
        mpv_event *event = mpv_wait_event(d->mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (d->loading) {
            const LoadStep step = d->loadStep(*event);
            if (step == LoadStep::Waiting)
                continue;
            // The listeners may close the player or open another movie: the events left wait
            // for the next round.
            if (!d->eventsPending.exchange(true))
                QMetaObject::invokeMethod(this, &MoviePlayer::handleEvents, Qt::QueuedConnection);
            if (step == LoadStep::Failed) {
                failLoading(makeError(NotAMovie, QStringLiteral("The movie could not be played."), d->loadingMovie.path()));
                return;
            }
            finishLoading();
            Q_EMIT opened();
            return;
        }
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            // mpv restarts playback once the first picture has reached its video output; a
            // software output has it only once drawn (takeRenderedFrame()).
            if (!d->software)
                noteFirstPicture();
            d->position = d->number("time-pos", d->position);
            if (d->flag("pause") && !d->reachedSeekTarget(d->position))
                continue;
            d->seekTarget.reset();
            Q_EMIT timeChanged();
            noteChapter();
            continue;
        }
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE || !d->open)
            continue;
        const auto *property = static_cast<const mpv_event_property *>(event->data);
        switch (event->reply_userdata) {
        case TimePosition:
            if (property->format == MPV_FORMAT_DOUBLE) {
                const double at = *static_cast<const double *>(property->data);
                if (at == d->position)
                    break;
                d->position = at;
                // Playing the selection once stops at its end.
                const double end = d->selection.end().seconds();
                if (d->selectionOnly && !d->loops && !d->selection.isEmpty() && d->rate > 0 && at >= end - 1e-6) {
                    d->setFlag("pause", true);
                    d->seek(end);
                }
                if (!d->seekTarget) {
                    Q_EMIT timeChanged();
                    noteChapter();
                }
            }
            break;
        case Pause:
        case Speed:
        case PlayDirection: {
            const double rate = d->currentRate();
            if (rate != d->rate) {
                d->rate = rate;
                Q_EMIT rateChanged();
            }
            break;
        }
        case Volume:
        case Mute:
            Q_EMIT volumeChanged();
            break;
        case LoopFile:
            Q_EMIT loopChanged();
            break;
        case EndReached:
            if (property->format == MPV_FORMAT_FLAG && *static_cast<const int *>(property->data))
                Q_EMIT ended();
            break;
        case TrackList:
            Q_EMIT tracksChanged();
            break;
        case DisplayWidth:
        case DisplayHeight:
            if (d->software)
                d->software->setSize(int(d->integer("dwidth")), int(d->integer("dheight")));
            break;
        default:
            break;
        }
    }
}

} // namespace platform

// The meta-object here rather than in the library's one file of meta-objects: see
// MoviePlayerView.cpp.
#include "moc_MoviePlayer.cpp"
