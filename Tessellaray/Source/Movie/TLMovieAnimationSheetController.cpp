/*
 * Samples a movie selection into frames, encodes them as an animated GIF and plays the result in a
 * sheet. runForMovieController() takes the clip and schedules the first update; a changed delay or
 * size schedules another. updatePreview() clears the last result and starts a frame request, whose
 * replies processVideoFrames() gathers until the completed one leads to createAnimation(). The
 * encoded bytes in m_gifData then feed the preview, the size label and save(), and OK is enabled
 * only while they exist.
 */
#include "Tessellaray/Source/Movie/TLMovieAnimationSheetController.h"

#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Images/AnimatedGIFDestination.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLFrameRateTransformer.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "Tessellaray/Source/Movie/TLVideoFramesProgressBar.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using platform::Size;

namespace {

constexpr double previewSide = 500;

QImage pngFrame(const QVariant &frame)
{
    // Missing or undecodable data gives a null image, which the caller has to check for.
    return QImage::fromData(frame.toMap().value(TLStillpress::dataKey).toByteArray(), "PNG");
}

} // namespace

TLMovieAnimationSheetController *TLMovieAnimationSheetController::movieAnimationSheetController()
{
    return new TLMovieAnimationSheetController;
}

TLMovieAnimationSheetController::TLMovieAnimationSheetController()
    : TLSheetController(QStringLiteral("MovieAnimationSheet"), Frame::Fixed)
{
    setWindowTitle(tr("Animated GIF"));
    auto *column = new QVBoxLayout(this);
    m_movieView = new QLabel(this);
    m_movieView->setObjectName(QStringLiteral("movieView"));
    m_movieView->setAlignment(Qt::AlignCenter);
    QPalette yellow = m_movieView->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    m_movieView->setPalette(yellow);
    m_movieView->setAutoFillBackground(true);
    column->addWidget(m_movieView, 1);

    auto *form = new QFormLayout;
    column->addLayout(form);
    auto *delayRow = new QHBoxLayout;
    m_delayBox = new QSpinBox(this);
    m_delayBox->setObjectName(QStringLiteral("frameDelay"));
    m_delayBox->setRange(1, 1000);
    m_delayBox->setSuffix(tr(" / 100 s"));
    auto *rate = new QLabel(this);
    delayRow->addWidget(m_delayBox);
    delayRow->addWidget(rate, 1);
    form->addRow(tr("Frame delay:"), delayRow);
    m_sizeBox = new QSpinBox(this);
    m_sizeBox->setObjectName(QStringLiteral("frameSize"));
    m_sizeBox->setRange(1, 8192);
    m_sizeBox->setSuffix(tr(" pixels"));
    form->addRow(tr("Size:"), m_sizeBox);
    connect(m_delayBox, &QSpinBox::valueChanged, this, [this, rate](int delay) {
        rate->setText(
            tr("%1 frames per second").arg(TLFrameRateTransformer().transformedValue(delay).toString()));
        setFrameDelay(delay);
    });
    connect(m_sizeBox, &QSpinBox::valueChanged, this, [this](int size) { setFrameSize(size); });
    // Set after the connections are made, because valueChanged fills in the rate label. The
    // setters called by the signals find their members already at these values and return, so
    // nothing is scheduled yet.
    m_delayBox->setValue(m_frameDelay);
    m_sizeBox->setValue(m_frameSize);

    auto *status = new QHBoxLayout;
    column->addLayout(status);
    m_progressBar = new TLVideoFramesProgressBar(this);
    status->addWidget(m_progressBar, 1);
    m_fileSizeLabel = new QLabel(this);
    m_fileSizeLabel->setObjectName(QStringLiteral("fileSize"));
    status->addWidget(m_fileSizeLabel);
    addButtons(column);
    updateLabels();
}

TLMovieAnimationSheetController::~TLMovieAnimationSheetController()
{
    // A sheet deleted without passing through sheetWillEnd() must stop its request too, since the
    // reply handler captures this.
    cancelRequest();
}

void TLMovieAnimationSheetController::setFrameGrabber(TLVideoFrameGrabber *grabber)
{
    m_frameRequest.setGrabber(grabber);
}

bool TLMovieAnimationSheetController::runForMovieController(TLMovieController *controller)
{
    m_controller = controller;
    const platform::MovieAsset *movie = controller ? controller->asset() : nullptr;
    const platform::MoviePlayer *player = controller ? controller->movie() : nullptr;
    if (!movie || !player) {
        // Deletion waits for the event loop, so the object outlives this return, but a caller that
        // gets false must not keep the pointer.
        deleteLater();
        return false;
    }
    platform::Error error;
    m_clip = movie->segmentInRange(player->selection(), &error);
    if (m_clip.isNull()) {
        if (!error.isNull())
            TLDocumentController::sharedDocumentController()->presentError(error);
        deleteLater();
        return false;
    }
    Size preview = RoundSize(ScaleSizeUp(TLMovie::size(m_clip), Size{previewSide, previewSide}));
    // A sideways movie gets a square as wide as the clip, with room for the turned picture: 500 by
    // 281 becomes 500 by 500.
    if (controller->geometry()->sideways())
        preview.height = preview.width;
    // A very wide clip still gets some height: 500 by 100 is given 500 by 160.
    m_movieView->setMinimumSize(int(preview.width), int(std::max(preview.height, 160.0)));

    // While this is set, the setters store values without scheduling. Loading the preferences
    // therefore starts no update of its own, and the longer first delay below applies.
    m_updating = true;
    setFrameDelay(TLPreferences::intForKey(MovieAnimationFrameDelay));
    setFrameSize(TLPreferences::intForKey(MovieAnimationFrameSize));
    m_updating = false;

    beginSheet(controller->isWindowLoaded() ? controller->window() : nullptr);
    scheduleUpdate(firstUpdateDelayMilliseconds);
    return true;
}

void TLMovieAnimationSheetController::sheetWillEnd()
{
    // Frames still coming would go into a GIF nobody sees any more.
    cancelRequest();
}

void TLMovieAnimationSheetController::sheetDidAccept()
{
    save();
}

// MARK: Options

void TLMovieAnimationSheetController::setFrameDelay(qint32 delay)
{
    // A delay of 0 would ask for frames without end: a hundredth of a second is the least.
    delay = std::max(1, delay);
    // Setting the box re-enters this method through valueChanged. Going from 10 to 20, the inner
    // call stores 20 and schedules the update; the outer call then finds nothing changed and
    // returns, so one change schedules once.
    if (m_delayBox && m_delayBox->value() != delay)
        m_delayBox->setValue(delay);
    if (delay == m_frameDelay)
        return;
    m_frameDelay = delay;
    if (!m_updating)
        scheduleUpdate(updateDelayMilliseconds);
}

void TLMovieAnimationSheetController::setFrameSize(qint32 size)
{
    size = std::max(1, size);
    // The box's signal re-enters here as in setFrameDelay(), and the inner call does the storing.
    if (m_sizeBox && m_sizeBox->value() != size)
        m_sizeBox->setValue(size);
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    if (!m_updating)
        scheduleUpdate(updateDelayMilliseconds);
}

void TLMovieAnimationSheetController::scheduleUpdate(int milliseconds)
{
    schedulePreviewUpdate(std::chrono::milliseconds(milliseconds));
}

// MARK: Frames

QVariantMap TLMovieAnimationSheetController::requestOptions() const
{
    // The delay is in hundredths of a second: 10 gives 10 frames per second. A delay of 2 would
    // give 50, but a movie of 24 frames per second holds it to 24. An unknown rate of 0 sets no
    // limit.
    double rate = 100.0 / double(std::max(1, m_frameDelay));
    const double fps = m_clip.isNull() ? 0 : TLMovie::FPS(m_clip);
    if (fps > 0)
        rate = std::min(rate, fps);
    const platform::MediaTime duration = m_clip.isNull() ? platform::MediaTime{0, 600, 0} : m_clip.duration();
    // Only whole frames count: 10 per second over 2.55 seconds gives 25, and over 0.05 seconds
    // gives 0, which updatePreview() does not request.
    qint64 count = qint64(std::floor(rate * duration.seconds()));
    Size pixels = RoundSize(ScaleSizeUp(m_clip.isNull() ? Size() : TLMovie::size(m_clip),
                                        Size{double(m_frameSize), double(m_frameSize)}));
    // At least one pixel each way keeps frameBytes above zero for the division below, even with a
    // null clip.
    pixels = Size{std::max(1.0, pixels.width), std::max(1.0, pixels.height)};
    // Every frame is held decoded while the GIF is made: no more of them than fit the budget.
    const qint64 frameBytes = qint64(pixels.width) * qint64(pixels.height) * 4;
    // Frames of 500 by 500 pixels take 1,000,000 bytes each, so 536 fit the budget: a minute at 10
    // per second is cut from 600 frames to 536. The inner maximum lets one frame through however
    // large it is.
    count = std::min(count, std::max<qint64>(1, maximumFrameBytes / frameBytes));
    QVariantMap options = TLVideoFrameRequest::evenlySpacedFrames(
        pixels, count, duration,
        m_controller ? TLVideoFrameGrabber::transformsDictionary(m_controller->geometry()->transform())
                     : QVariantMap());
    // A partial set is of no use, as createAnimation() encodes only when the full count has
    // arrived.
    options.insert(TLStillpress::requiresAllFramesKey, true);
    return options;
}

void TLMovieAnimationSheetController::cancelRequest()
{
    m_frameRequest.cancel();
}

void TLMovieAnimationSheetController::updatePreview()
{
    // A direct call takes the place of a scheduled one, which would otherwise do the same work
    // again.
    cancelPreviewUpdate();
    const QVariantMap options = requestOptions();
    m_failed = false;
    m_gifData.clear();
    m_estimatedFileSize = 0;
    m_frames.clear();
    m_bitmaps.clear();
    if (m_preview) {
        // Taken down in order of use: the label lets go of the movie, the movie is deleted, and
        // only then the buffer it reads from.
        m_movieView->setMovie(nullptr);
        delete m_preview;
        m_preview = nullptr;
    }
    delete m_previewBuffer;
    m_previewBuffer = nullptr;
    // The count after the budget limit is the one that progress, the estimate and the completeness
    // check are measured against.
    m_frameCount = qint32(options.value(TLStillpress::frameCountKey).toLongLong());
    cancelRequest();
    if (m_progressBar)
        m_progressBar->showWaiting();
    updateLabels();
    // A selection shorter than one frame has nothing to sample.
    const bool requested =
        m_frameCount > 0 &&
        m_frameRequest.start(m_clip, options, [this](const platform::Notification &notification) {
            processVideoFrames(notification);
        });
    // With no request there will be no reply, so the attempt is ended here: the failure is shown
    // and animationFinished() is still emitted.
    if (!requested)
        createAnimation();
}

void TLMovieAnimationSheetController::processVideoFrames(const platform::Notification &notification)
{
    // Replies to any other request are dropped, or their frames would be mixed into this GIF.
    if (!m_frameRequest.isReplyOf(notification))
        return;
    const QVariantMap reply = notification.userInfo();
    if (reply.contains(TLStillpress::framesKey)) {
        const QVariantList arrived = reply.value(TLStillpress::framesKey).toList();
        m_frames += arrived;
        // Decoded while later frames are still being made, so that encoding starts at once.
        for (const QVariant &frame : arrived) {
            const QImage image = pngFrame(frame);
            if (!image.isNull())
                m_bitmaps.append(platform::Bitmap::fromImage(image));
        }
    }
    if (m_progressBar)
        m_progressBar->showArrived(m_frames.size(), m_frameCount);
    // Zero means no estimate yet. Once a frame has given one, later replies skip the trial
    // encoding.
    if (m_estimatedFileSize == 0) {
        m_estimatedFileSize = calculateEstimatedFileSize();
        updateLabels();
    }
    // Checked after the frames are taken in, because one reply can carry both the last frames and
    // the completion.
    if (reply.contains(TLStillpress::completedKey))
        createAnimation();
}

quint64 TLMovieAnimationSheetController::calculateEstimatedFileSize() const
{
    if (m_bitmaps.isEmpty())
        return 0;
    const QByteArray single =
        platform::ImageDestination(platform::TypeRegistry::gifType).data(m_bitmaps.first());
    // A first frame of 40,000 bytes and a count of 25 give 1,000,000 bytes.
    return quint64(single.size()) * quint64(std::max(0, m_frameCount));
}

void TLMovieAnimationSheetController::createAnimation()
{
    QByteArray encoded;
    // With 24 of 25 frames nothing is encoded. The test for a count above zero keeps an empty
    // request, where 0 equals 0, from passing as complete.
    if (m_frameCount > 0 && m_frames.size() == m_frameCount) {
        platform::Error error;
        encoded = platform::AnimatedGIFDestination::data(m_bitmaps, m_frameDelay, m_loopCount, &error);
        if (encoded.isEmpty() && !error.isNull())
            TLDocumentController::sharedDocumentController()->presentError(error);
    }
    // An incomplete set and an encoder that returned nothing both end here as a failure; only the
    // encoder's own error is presented.
    if (encoded.isEmpty()) {
        m_estimatedFileSize = 0;
        m_failed = true;
    }
    // The decoded frames are no longer needed once encoded, and they take far more memory than the
    // GIF; m_frames stays.
    m_bitmaps.clear();
    m_gifData = encoded;
    if (!m_gifData.isEmpty())
        showPreview();
    if (m_progressBar)
        m_progressBar->showFinished(!m_failed);
    m_frameRequest.finish();
    updateLabels();
    // Emitted last, when the data, the labels and the OK button already show the outcome.
    Q_EMIT animationFinished();
}

void TLMovieAnimationSheetController::showPreview()
{
    m_previewBuffer = new QBuffer(this);
    // The data goes in before opening, since setData() does nothing on an open buffer. QMovie
    // reads from the buffer while it plays, so the buffer has to live as long as the movie.
    m_previewBuffer->setData(m_gifData);
    m_previewBuffer->open(QIODevice::ReadOnly);
    m_preview = new QMovie(m_previewBuffer, "gif", this);
    if (!m_preview->isValid()) {
        // The GIF stays, to be saved, without a preview.
        delete m_preview;
        m_preview = nullptr;
        return;
    }
    m_movieView->setMovie(m_preview);
    m_preview->start();
}

QString TLMovieAnimationSheetController::fileSizeString() const
{
    if (!m_gifData.isEmpty())
        return tr("%1: %2").arg(tr("File size"),
                                platform::ByteCountFormatter::stringFromByteCount(quint64(m_gifData.size())));
    // The dash stands for an estimate of 0, as before the first frame has arrived.
    return tr("%1: %2").arg(tr("Estimated file size"),
                            m_estimatedFileSize == 0
                                ? QStringLiteral("—")
                                : platform::ByteCountFormatter::stringFromByteCount(m_estimatedFileSize));
}

void TLMovieAnimationSheetController::updateLabels()
{
    if (m_fileSizeLabel)
        m_fileSizeLabel->setText(m_failed ? tr("The animated GIF could not be made.") : fileSizeString());
    // OK depends on the GIF alone, so one that cannot be previewed can still be saved.
    setOKEnabled(!m_gifData.isEmpty());
}

// MARK: Saving

void TLMovieAnimationSheetController::save()
{
    platform::SavePanel panel;
    const TLMovieDocument *document = m_controller ? m_controller->movieDocument() : nullptr;
    // Only the last suffix is dropped: "trip.day1.mov" suggests "trip.day1".
    panel.nameFieldStringValue = document ? QFileInfo(document->displayName()).completeBaseName() : QString();
    const QUrl folder = TLBookmark::resolvedBookmarkWithUI(
        TLPreferences::objectForKey(LastMovieDirectory).toByteArray(), false);
    // Without a local folder from the bookmark, the panel keeps its own starting directory.
    if (folder.isLocalFile())
        panel.directory = folder.toLocalFile();
    panel.setAllowedFileTypes({platform::TypeRegistry::gifType});
    // What was chosen here is kept whatever becomes of the file.
    TLPreferences::setInt(m_frameDelay, MovieAnimationFrameDelay);
    TLPreferences::setInt(m_frameSize, MovieAnimationFrameSize);
    // Set before the panel runs, so that the handler is in place when it ends.
    panel.didEnd = [this](platform::SavePanel &ended, int response) { savePanelDidEnd(ended, response); };
    panel.runModal();
}

void TLMovieAnimationSheetController::savePanelDidEnd(platform::SavePanel &panel, int response)
{
    if (response != platform::SavePanel::OK)
        return;
    const QString path = panel.path();
    if (!path.isEmpty() && !m_gifData.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed or short write leaves an existing file as it was.
        QSaveFile file(path);
        const bool written =
            file.open(QIODevice::WriteOnly) && file.write(m_gifData) == m_gifData.size() && file.commit();
        if (!written) {
            TLDocumentController::sharedDocumentController()->presentError(platform::DocumentError::make(
                platform::DocumentError::FileWriteUnknown, path, file.errorString()));
        }
    }
    // The folder is remembered even when writing failed; without a path, the panel's directory is
    // taken. A cancelled panel has already returned above and changes nothing.
    const QString chosenFolder = path.isEmpty() ? panel.directory : QFileInfo(path).absolutePath();
    if (!chosenFolder.isEmpty())
        TLPreferences::setObject(TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(chosenFolder)),
                                 LastMovieDirectory);
}
