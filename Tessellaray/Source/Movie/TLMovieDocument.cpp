#include "Tessellaray/Source/Movie/TLMovieDocument.h"

#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieFrameReader.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/Operation.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/OpenGLRenderer.h"
#include "Reelpress/TLReelpress.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieExportAccessoryViewController.h"
#include "Tessellaray/Source/Movie/TLMovieExporter.h"
#include "Tessellaray/Source/Movie/TLMovieOpener.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLTemporaryMovieCopy.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcMovieDocument, "tl.movie")

namespace {

const QString movieType = QStringLiteral("mov");

// The thumbnail is one frame, made while the window's player decodes its own first frame.
constexpr int thumbnailDecoderThreads = 2;

std::optional<platform::MoviePlayer::Output> chosenOutput;

// The thumbnails of every movie document, made one after the other: a document that goes
// leaves its frame to be made and dropped, or handed to its recent item, without waiting.
// Its end, when the application object goes, waits for a frame still being made, so that no
// JPEG is encoded while the image plugins are unloaded.
platform::OperationQueue &thumbnailQueue()
{
    static std::unique_ptr<platform::OperationQueue> queue;
    if (!queue) {
        queue = std::make_unique<platform::OperationQueue>(platform::OperationQueue::Ending::LeavesBodies);
        queue->setMaxConcurrentOperationCount(
            std::max(1, QThread::idealThreadCount() / thumbnailDecoderThreads));
        qAddPostRoutine([] { queue.reset(); });
    }
    return *queue;
}

// The one save progress panel of the program, and whether its user cancelled.
std::unique_ptr<TLProgressPanelController> sharedProgressPanel;
bool progressCancelled = false;

} // namespace

TLMovieDocument::TLMovieDocument(QObject *parent) : TLMediaDocument(parent)
{
    setMovie(platform::MovieAsset::emptyMovie());
    m_exportPreservesFileDates = TLPreferences::boolForKey(MovieExportPreservesFileDates);
    m_exportTargetsFileSize = TLPreferences::boolForKey(MovieExportTargetsFileSize);
    addActionHandler(TLMovieAction::printDocument, [](QObject *) {});
    addActionHandler(TLMovieAction::exportDocument, [this](QObject *) { exportDocument(); });
    addActionHandler(TLMovieAction::saveDocument,
                     [this](QObject *) { saveDocumentWithOperation(SaveAsOperation); });
    // At the end of a session the documents stay open while the process ends: a thumbnail
    // still being made is not wanted any more.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::ApplicationWillTerminateNotification, nullptr,
        [this](const platform::Notification &) {
            if (m_thumbnailJob)
                m_thumbnailJob->operation->cancel();
        });
}

TLMovieDocument::~TLMovieDocument()
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // The window's view lets go of the player before the player goes.
    for (platform::WindowController *controller : windowControllers()) {
        auto *movieWindow = qobject_cast<TLMovieController *>(controller);
        if (movieWindow && movieWindow->view())
            movieWindow->view()->setMovie(nullptr);
    }
    // What is still open of a copy stays readable until it is closed; a copy another document
    // uses stays.
    m_movieCopies.clear();
}

QStringList TLMovieDocument::readableTypes()
{
    return TLDocumentTypes::movieReadableTypes();
}

QStringList TLMovieDocument::writableTypes()
{
    return {movieType};
}

bool TLMovieDocument::isNativeType(const QString &type)
{
    return writableTypes().contains(type);
}

platform::MoviePlayer::Output TLMovieDocument::playerOutput()
{
    if (chosenOutput)
        return *chosenOutput;
    // Where OpenGL would run in software, mpv's own software rendering draws the same pictures
    // without loading the software rasteriser on the way to the first frame.
    switch (platform::OpenGLRenderer::expected()) {
    case platform::OpenGLRenderer::Kind::Hardware:
        return platform::MoviePlayer::Output::View;
    case platform::OpenGLRenderer::Kind::Software:
        return platform::MoviePlayer::Output::SoftwareView;
    case platform::OpenGLRenderer::Kind::None:
        break;
    }
    return platform::MoviePlayer::Output::Image;
}

void TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output output)
{
    chosenOutput = output;
}

// MARK: The movie

void TLMovieDocument::setMovie(const platform::MovieAsset &movie)
{
    takeMovie(movie);
    updateThumbnail();
}

void TLMovieDocument::setEditedMovie(const platform::MovieAsset &movie)
{
    const bool playing = m_player != nullptr;
    takeMovie(movie);
    if (playing)
        player(true);
}

bool TLMovieDocument::setChapters(const QList<platform::MovieChapter> &chapters, platform::Error *error)
{
    if (m_movie.isNull() || !m_movie.setChapters(chapters, error))
        return false;
    // The movie holds the list now; a player that cannot take it shows the chapters it had
    // until the movie is opened again.
    platform::Error playerError;
    if (m_player && m_player->isOpen() && !m_player->setChapters(chapters, &playerError))
        qCWarning(lcMovieDocument, "The chapters of “%s” are not shown while it plays: %s",
                  qUtf8Printable(displayName()), qUtf8Printable(playerError.localizedDescription()));
    updateChangeCount(ChangeDone);
    return true;
}

void TLMovieDocument::takeMovie(const platform::MovieAsset &movie)
{
    m_movie = movie;
    if (!m_movie.isNull()) {
        for (const std::shared_ptr<TLTemporaryMovieCopy> &copy : TLTemporaryMovieCopy::copiesAmong(m_movie.sourcePaths())) {
            if (!m_movieCopies.contains(copy))
                m_movieCopies.append(copy);
        }
    }
    m_playerLoaded = false;
    if (m_player)
        m_player->close();
    const platform::Size size = currentSize();
    TLMovieController *controller = movieController();
    m_naturalContentSize = controller && controller->geometry()->sideways() ? platform::Size{size.height, size.width} : size;
    m_savable = !m_movie.isNull();
}

platform::MoviePlayer *TLMovieDocument::player(bool load)
{
    if (!m_player) {
        m_player = std::make_unique<platform::MoviePlayer>(playerOutput());
        connect(m_player.get(), &platform::MoviePlayer::firstPictureReady, this,
                &TLMovieDocument::startThumbnail);
    }
    if (load && !m_playerLoaded && !m_movie.isNull() && m_movie.hasDuration()) {
        m_playerLoaded = true;
        platform::Error error;
        if (!m_player->open(m_movie, &error))
            qCWarning(lcMovieDocument, "The movie “%s” does not play: %s", qUtf8Printable(displayName()),
                      qUtf8Printable(error.localizedDescription()));
    }
    return m_player.get();
}

platform::MediaTime TLMovieDocument::duration() const
{
    return m_movie.isNull() ? platform::MediaTime() : m_movie.duration();
}

platform::Size TLMovieDocument::currentSize() const
{
    return m_movie.isNull() ? platform::Size() : TLMovie::size(m_movie);
}

std::optional<QSizeF> TLMovieDocument::naturalContentSize() const
{
    return QSizeF(m_naturalContentSize.width, m_naturalContentSize.height);
}

QVariantMap TLMovieDocument::metadata() const
{
    return m_movie.isNull() ? QVariantMap() : TLMovie::metadata(m_movie);
}

bool TLMovieDocument::shouldDisplayInSlideshow() const
{
    return !m_movie.isNull() && m_movie.hasVideo();
}

qint64 TLMovieDocument::flattenedFileSize() const
{
    if (m_movie.isNull())
        return 0;
    const QStringList sources = m_movie.sourcePaths();
    QHash<int, double> sourceSeconds;
    double bytes = 0;
    for (const platform::MovieSegment &segment : m_movie.segments()) {
        if (segment.source < 0 || segment.source >= sources.size())
            continue;
        if (!sourceSeconds.contains(segment.source)) {
            const platform::MovieAsset source = platform::MovieAsset::open(sources.at(segment.source));
            sourceSeconds.insert(segment.source, source.isNull() ? 0.0 : source.duration().seconds());
        }
        const double seconds = sourceSeconds.value(segment.source);
        if (seconds > 0)
            bytes += double(QFileInfo(sources.at(segment.source)).size()) * segment.duration.seconds() / seconds;
    }
    return qint64(bytes);
}

qint64 TLMovieDocument::unflattenedFileSize() const
{
    return m_movie.isNull() ? 0 : m_movie.description().size();
}

void TLMovieDocument::setExportPreservesFileDates(bool preserves)
{
    m_exportPreservesFileDates = preserves;
    TLPreferences::setBool(preserves, MovieExportPreservesFileDates);
}

void TLMovieDocument::setExportTargetsFileSize(bool targets)
{
    m_exportTargetsFileSize = targets;
    TLPreferences::setBool(targets, MovieExportTargetsFileSize);
}

// MARK: Export

TLMovieExportPresets::Movie TLMovieDocument::exportFacts() const
{
    TLMovieExportPresets::Movie facts;
    const TLMovieController *controller = movieController();
    facts.contentSize = controller ? controller->contentSize() : currentSize();
    facts.seconds = duration().seconds();
    facts.targetsFileSize = m_exportTargetsFileSize;
    // The file's own size only means something for the file as it stands.
    const bool ownFile = !fileURL().isEmpty() && !isDocumentEdited();
    facts.bytes = m_exportTargetsFileSize && ownFile ? qint64(fileInfo().fileSize()) : flattenedFileSize();
    facts.hasVideo = !m_movie.isNull() && m_movie.hasVideo();
    if (!m_movie.isNull()) {
        for (const platform::MovieTrack &track : m_movie.tracks())
            facts.hasAudio = facts.hasAudio || track.mediaType == QLatin1String("soun");
    }
    return facts;
}

platform::Size TLMovieDocument::exportDimensionsForPreset(int preset) const
{
    return TLMovieExportPresets::dimensions(preset, exportFacts().contentSize);
}

int TLMovieDocument::exportBitrateForPreset(int preset) const
{
    return TLMovieExportPresets::bitrate(preset, exportFacts());
}

qint64 TLMovieDocument::exportFileSizeForPreset(int preset) const
{
    return TLMovieExportPresets::estimatedFileSize(preset, exportFacts());
}

QVariantMap TLMovieDocument::exportRequest(const QString &outPath, int preset, const QStringList &tags) const
{
    const QByteArray description = m_movie.isNull() ? QByteArray() : m_movie.description();
    if (description.isEmpty())
        return {};
    const platform::Size size = exportDimensionsForPreset(preset);
    QVariantMap fileDates;
    const TLFileInfo info = fileInfo();
    if (m_exportPreservesFileDates && !fileURL().isEmpty() && info.creationDate() != TLFileInfo::unknownDate() &&
        info.modificationDate() != TLFileInfo::unknownDate() && info.creationDate().isValid() && info.modificationDate().isValid())
        fileDates = {{QStringLiteral("creationDate"), info.creationDate()}, {QStringLiteral("modificationDate"), info.modificationDate()}};
    QVariantMap transforms;
    if (const TLMovieController *controller = movieController(); controller && controller->geometry()->transform().transformed()) {
        const TLTransform transform = controller->geometry()->transform();
        transforms = {{TLReelpress::flipHorizontalKey, transform.flippedHorizontal()},
                      {TLReelpress::flipVerticalKey, transform.flippedVertical()},
                      {TLReelpress::rotationKey, transform.rotation()}};
    }
    return {{TLReelpress::movieDataKey, description},
            {TLReelpress::outPathKey, outPath},
            {TLReelpress::fileDatesKey, fileDates},
            {TLReelpress::widthKey, qint32(size.width)},
            {TLReelpress::heightKey, qint32(size.height)},
            {TLReelpress::bitrateKey, exportBitrateForPreset(preset)},
            {TLReelpress::audioOnlyKey, preset == TLMovieExportPresets::AudioOnly},
            {TLReelpress::transformsKey, transforms},
            {TLReelpress::tagsKey, QVariant(tags).toList()}};
}

void TLMovieDocument::exportDocument()
{
    platform::SavePanel panel;
    // The accessory picks the preset, which gives the name its extension.
    panel.nameFieldStringValue = QFileInfo(displayName()).completeBaseName();
    TLMovieExportAccessoryViewController accessory(this, &panel);
    // The preset decides the type, so the extension always shows.
    panel.extensionHidden = false;
    const QUrl lastFolder = TLBookmark::resolvedBookmarkWithUI(TLPreferences::objectForKey(LastMovieDirectory).toByteArray(), false);
    if (lastFolder.isLocalFile())
        panel.directory = lastFolder.toLocalFile();
    panel.accessoryView = accessory.view();
    const auto ended = [this, &panel, &accessory](int response) {
        if (response != platform::SavePanel::OK || panel.path().isEmpty())
            return;
        const QString path = panel.path();
        platform::Error error;
        if (!exportToURL(QUrl::fromLocalFile(path), accessory.selectedOption(), accessory.tagNames(), &error) && !error.isNull())
            TLDocumentController::sharedDocumentController()->presentError(error);
        const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        if (!folder.isEmpty())
            TLPreferences::setObject(folder, LastMovieDirectory);
    };
    platform::WindowController *controller = lastWindowController();
    if (controller && controller->window())
        panel.beginSheetModalForWindow(controller->window(), ended);
    else
        ended(panel.runModal());
}

bool TLMovieDocument::exportToURL(const QUrl &url, int preset, const QStringList &tags, platform::Error *)
{
    const QVariantMap request = url.isLocalFile() ? exportRequest(url.toLocalFile(), preset, tags) : QVariantMap();
    return !request.isEmpty() && TLMovieExporter::sharedInstance()->queueRequest(request) != 0;
}

QVariantMap TLMovieDocument::defaultWindowState() const
{
    QVariantMap state = TLWindowState::defaultMovieWindowState();
    if (TLString::pathExtensionOrType(filePath()).toLower().contains(QLatin1String("gif")))
        state.insert(TLWindowStateLoopsKey, true);
    return state;
}

// MARK: Reading and windows

platform::MovieAsset TLMovieDocument::openMovieAtURL(const QUrl &url, platform::Error *error)
{
    if (!TLMovieOpener::handlesExtension(QFileInfo(url.toLocalFile()).suffix()))
        return platform::MovieAsset::open(url.toLocalFile(), error);
    QString copy;
    TLMovieOpener *opener = movieOpener();
    const platform::MovieAsset movie = opener ? opener->openMovieAtURL(url, &copy, error) : platform::MovieAsset();
    // The file read anew replaces every movie the document had, and with them their copies.
    if (!movie.isNull()) {
        m_movieCopies.clear();
        if (std::shared_ptr<TLTemporaryMovieCopy> held = TLTemporaryMovieCopy::adopt(copy))
            m_movieCopies.append(held);
    }
    return movie;
}

TLMovieOpener *TLMovieDocument::movieOpener() const
{
    return TLMovieOpener::sharedInstance();
}

bool TLMovieDocument::readFromURL(const QUrl &url, const QString &, platform::Error *error)
{
    if (!url.isLocalFile())
        return false;
    const platform::MovieAsset opened = openMovieAtURL(url, error);
    if (opened.isNull())
        return false;
    setMovie(opened);
    return true;
}

void TLMovieDocument::makeWindowControllers()
{
    TLMovieController::makeWindowControllerForDocument(this);
}

TLMovieController *TLMovieDocument::movieController() const
{
    return qobject_cast<TLMovieController *>(lastWindowController());
}

void TLMovieDocument::syncWindowControllers()
{
    for (platform::WindowController *controller : windowControllers()) {
        if (auto *shown = qobject_cast<TLDocumentWindowController *>(controller))
            shown->syncWithDocument();
    }
}

bool TLMovieDocument::keepsThumbnail() const
{
    if (!addToOpenRecentList() || m_movie.isNull() || !thumbnail())
        return false;
    platform::WindowController *controller = lastWindowController();
    return !controller || !controller->isWindowLoaded()
        || !TLService<TLSlideshowService>::shared().isSlideshowWindow(controller->window());
}

void TLMovieDocument::updateThumbnail()
{
    if (m_thumbnailJob) {
        m_thumbnailJob->operation->cancel();
        m_thumbnailJob.reset();
    }
    if (!keepsThumbnail() || !m_movie.hasVideo())
        return;
    const platform::Size natural = currentSize();
    if (natural.width <= 0 || natural.height <= 0)
        return;
    qint32 side = TLPreferences::intForKey(ThumbnailSize);
    if (side <= 0)
        side = TLApplication::loadFactoryDefaults().value(ThumbnailSize).toInt();
    platform::Size size = ScaleSizeUp(natural, platform::Size{double(side), double(side)});
    size = platform::Size{double(qMax(1, qRound(size.width))), double(qMax(1, qRound(size.height)))};
    const int quality = int(qBound(0.0f, TLPreferences::floatForKey(ThumbnailQuality), 1.0f) * 100);
    auto data = std::make_shared<QByteArray>();
    // The body sees only its own copies: the movie handle (whose source serialises decoding),
    // the size, the quality and the bytes it fills.
    auto operation = std::make_shared<platform::Operation>([movie = m_movie, size, quality, data](platform::Operation &self) {
        if (self.isCancelled())
            return;
        // The window's player decodes its first frame meanwhile: a few threads leave it
        // cores, and hold fewer frames in memory than one on every core.
        platform::MovieFrameReader reader(movie);
        reader.setDecoderThreadCount(thumbnailDecoderThreads);
        // A document closed or a program quitting does not wait for the frame (a second or
        // more of the movie decoded from its key frame).
        reader.setStopCheck([&self] { return self.isCancelled(); });
        const QImage frame = TLMovie::interestingFrameImage(reader, movie, size);
        if (frame.isNull() || frame.width() == 0 || frame.height() == 0 || self.isCancelled())
            return;
        QBuffer buffer(data.get());
        buffer.open(QIODevice::WriteOnly);
        if (!frame.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality))
            data->clear();
    });
    const ThumbnailJob job{operation, data, std::make_shared<std::function<void(const QByteArray &)>>()};
    // The queue outlives the document: the completion reaches it only while it lives. It
    // holds its operation weakly: a job that never started (the document went first) would
    // otherwise keep itself alive through its own completion.
    operation->setCompletion([document = QPointer<TLMovieDocument>(this),
                              weakOperation = std::weak_ptr<platform::Operation>(operation), data,
                              lateTaker = job.lateTaker] {
        const platform::OperationPtr ended = weakOperation.lock();
        if (!ended)
            return;
        if (*lateTaker) {
            if (!ended->isCancelled() && !data->isEmpty())
                (*lateTaker)(*data);
        } else if (document) {
            document->takeThumbnail(ThumbnailJob{ended, data, lateTaker});
        }
    });
    m_thumbnailJob = job;
    // A document opened for a window reads its movie before the window and its player are
    // made, in the same turn of the event loop: the next turn finds the player loading.
    QTimer::singleShot(0, this, &TLMovieDocument::startThumbnailAfterFirstPicture);
}

void TLMovieDocument::startThumbnailAfterFirstPicture()
{
    if (!m_player || !m_player->awaitsFirstPicture())
        startThumbnail();
}

void TLMovieDocument::startThumbnail()
{
    if (!m_thumbnailJob || m_thumbnailJob->queued)
        return;
    m_thumbnailJob->queued = true;
    thumbnailQueue().addOperation(m_thumbnailJob->operation);
}

void TLMovieDocument::takeThumbnail(const ThumbnailJob &job)
{
    // Only the newest job counts; one replaced or already taken is dropped.
    if (!m_thumbnailJob || m_thumbnailJob->operation != job.operation)
        return;
    m_thumbnailJob.reset();
    if (!job.operation->isCancelled() && !job.data->isEmpty() && thumbnail())
        thumbnail()->setSourceData(*job.data);
}

void TLMovieDocument::close()
{
    // The recent items record the document as it closes, without the thumbnail still being
    // made; that one reaches the file's item once made.
    if (m_thumbnailJob && fileURL().isLocalFile()) {
        *m_thumbnailJob->lateTaker = [url = fileURL(), info = fileInfo()](const QByteArray &data) {
            if (TLService<TLRecentItemsService>::isInstalled())
                TLService<TLRecentItemsService>::shared().takeLateThumbnail(url, info, data);
        };
        // Closed before its first picture: the thumbnail still waiting to start starts now.
        startThumbnail();
    }
    TLMediaDocument::close();
}

// MARK: Saving

QStringList TLMovieDocument::writableTypesForSaveOperation(SaveOperationType) const
{
    return writableTypes();
}

QString TLMovieDocument::fileTypeFromLastRunSavePanel() const
{
    return movieType;
}

bool TLMovieDocument::prepareSavePanel(platform::SavePanel *panel)
{
    m_savePanelOpen = true;
    // The panel takes type identifiers, as the Export panel does: with the type's short name it
    // matched no file, and listed none of the folder's movies.
    panel->setAllowedFileTypes({platform::TypeRegistry::identifierForExtension(movieType)});
    panel->preferredExtension = movieType;
    panel->nameFieldStringValue = QFileInfo(displayName()).completeBaseName();
    panel->extensionHidden = TLPreferences::boolForKey(HideMovieFileExtension);
    const QUrl lastFolder =
        TLBookmark::resolvedBookmarkWithUI(TLPreferences::objectForKey(LastMovieDirectory).toByteArray(), false);
    if (lastFolder.isLocalFile())
        panel->directory = lastFolder.toLocalFile();
    m_panelDirectory = panel->directory;
    m_panelExtensionHidden = panel->extensionHidden;
    const QString estimate = tr("Estimated file size: %1");
    m_unflattenedFileSizeString =
        estimate.arg(platform::ByteCountFormatter::stringFromByteCount(quint64(unflattenedFileSize())));
    m_flattenedFileSizeString =
        estimate.arg(platform::ByteCountFormatter::stringFromByteCount(quint64(flattenedFileSize())));
    return true;
}

void TLMovieDocument::savePanelDidEnd()
{
    if (!m_savePanelOpen)
        return;
    m_savePanelOpen = false;
    TLPreferences::setBool(m_panelExtensionHidden, HideMovieFileExtension);
    const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(m_panelDirectory));
    if (!folder.isEmpty())
        TLPreferences::setObject(folder, LastMovieDirectory);
}

bool TLMovieDocument::saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                                platform::Error *error)
{
    // A movie file is never updated in place: a Save asks for a new file, and one to a file
    // chosen in a panel (an untitled movie's first Save) is a Save As.
    if (operation == SaveOperation) {
        if (url == fileURL())
            return saveDocumentWithOperation(SaveAsOperation);
        operation = SaveAsOperation;
    }
    if (m_savePanelOpen && url.isLocalFile()) {
        m_panelDirectory = QFileInfo(url.toLocalFile()).absolutePath();
        savePanelDidEnd();
    }
    // What the document holds now, for a Save As whose new file does not read back.
    const QUrl previousURL = fileURL();
    const QString previousType = fileType();
    const QDateTime previousDate = fileModificationDate();
    const bool wasEdited = isDocumentEdited();

    m_operationTitle = url.fileName().isEmpty() ? tr("movie") : url.fileName();
    const bool saved = TLMediaDocument::saveToURL(url, type, operation, error);
    m_operationTitle.clear();
    if (!saved || operation != SaveAsOperation)
        return saved;

    platform::Error reason;
    const platform::MovieAsset written = openMovieAtURL(url, &reason);
    if (written.isNull()) {
        // The new file is written, but the document still holds the old movie: it stays on the
        // file that movie comes from, edits and all, so nothing later writes them over it.
        setFileType(previousType);
        setFileModificationDate(previousDate);
        setFileURL(previousURL);
        if (wasEdited)
            updateChangeCount(ChangeDone);
        reportUnreadableSave(url.toLocalFile(), reason);
        return true;
    }
    // The saved movie is the edited one: the window goes on where it stood in it.
    const platform::MoviePlayer *shown = player(false);
    const std::optional<platform::MediaTime> playhead =
        shown && shown->isOpen() ? std::optional(shown->currentTime()) : std::nullopt;
    setMovie(written);
    syncWindowControllers();
    if (platform::MoviePlayer *reopened = playhead ? player(true) : nullptr)
        reopened->setCurrentTime(*playhead);
    return true;
}

void TLMovieDocument::reportUnreadableSave(const QString &path, const platform::Error &reason)
{
    // The reason names the file itself.
    qCWarning(lcMovieDocument, "The movie was saved, but it does not read back: %s", qUtf8Printable(reason.localizedDescription()));
    platform::Alert alert;
    alert.messageText = tr("The movie was saved as “%1”, but the saved file could not be opened.")
                            .arg(QFileInfo(path).fileName());
    alert.informativeText = tr("This window still shows the movie as it was before saving.");
    alert.addButton(tr("OK"));
    alert.runModal();
}

bool TLMovieDocument::writeToURL(const QUrl &url, const QString &, SaveOperationType operation, const QUrl &,
                                 platform::Error *error)
{
    if (operation == SaveOperation)
        return false;
    if (m_movie.isNull()) {
        if (error)
            *error = platform::DocumentError::make(platform::DocumentError::FileWriteUnknown, url.toLocalFile());
        return false;
    }
    // The container follows the name: the movie is written beside the target as a QuickTime
    // file and takes the target's name when it is complete.
    const QString target = url.toLocalFile();
    const QString quickTimePath = target + QStringLiteral(".mov");
    shouldContinueOperation(0, 0);
    const bool written = m_movie.writeToFile(
        quickTimePath, [this](double fraction) { return shouldContinueOperation(1, fraction); }, error);
    shouldContinueOperation(2, 1);
    if (!written) {
        QFile::remove(quickTimePath);
        return false;
    }
    if (!QFile::rename(quickTimePath, target)) {
        QFile::remove(quickTimePath);
        if (error)
            *error = platform::DocumentError::make(platform::DocumentError::FileWriteUnknown, target);
        return false;
    }
    return true;
}

bool TLMovieDocument::shouldContinueOperation(int phase, double fraction)
{
    switch (phase) {
    case 0: {
        const QString title = tr("Saving “%1”").arg(m_operationTitle.isEmpty() ? tr("movie") : m_operationTitle);
        sharedProgressPanel = std::make_unique<TLProgressPanelController>(title, false, 0.0);
        progressCancelled = false;
        break;
    }
    case 1:
        if (sharedProgressPanel)
            progressCancelled = sharedProgressPanel->idleWithPercentCompleted(fraction);
        break;
    case 2:
        if (sharedProgressPanel)
            sharedProgressPanel->end();
        sharedProgressPanel.reset();
        progressCancelled = false;
        break;
    default:
        break;
    }
    return !progressCancelled;
}

TLProgressPanelController *TLMovieDocument::progressPanel()
{
    return sharedProgressPanel.get();
}

bool TLMovieDocument::revertToContentsOfURL(const QUrl &url, const QString &type, platform::Error *error)
{
    if (!TLMediaDocument::revertToContentsOfURL(url, type, error))
        return false;
    syncWindowControllers();
    return true;
}

bool TLMovieDocument::validateMenuItem(platform::MenuItem *item)
{
    if (!isOnActiveSpace())
        return false;
    const QString action = item->actionName();
    platform::WindowController *controller = lastWindowController();
    const bool inSlideshow =
        TLService<TLSlideshowService>::shared().isSlideshowWindow(controller ? controller->window() : nullptr);
    if (action == TLMovieAction::exportDocument)
        return m_savable && duration().value != 0 && !inSlideshow;
    if (action == TLMovieAction::printDocument)
        return false;
    if (action == TLMovieAction::revertDocumentToSaved)
        return !fileURL().isEmpty() && isDocumentEdited() && !inSlideshow;
    // Save keeps changes, as for a picture: a movie read from a file and not edited has none,
    // whatever its type (Save As writes it anew in another form).
    if (action == TLMovieAction::saveDocument)
        return m_savable && !inSlideshow && (fileURL().isEmpty() || isDocumentEdited());
    if (action == TLMovieAction::saveDocumentAs)
        return m_savable && !inSlideshow;
    return TLMediaDocument::validateMenuItem(item);
}

void registerMovieDocumentClass()
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->registerDocumentClass(TLDocumentTypes::movieDocumentClass, TLMovieDocument::readableTypes(),
                                     [] { return new TLMovieDocument(); });
    // Reading a movie and playing it load FFmpeg and libmpv, a fifth of a second and more,
    // and reading a long movie's index takes about a tenth: the first movie is read ahead.
    documents->setOpeningPreparation(TLDocumentTypes::movieDocumentClass, [](const QStringList &paths) {
        platform::MoviePlayer::loadLibrariesAhead();
        const auto read = std::find_if(paths.begin(), paths.end(), [](const QString &path) {
            return !TLMovieOpener::handlesExtension(QFileInfo(path).suffix());
        });
        if (read != paths.end())
            platform::MovieAsset::openAhead(*read);
    });
}
