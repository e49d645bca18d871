#pragma once

#include "Platform/Images/Bitmap.h"
#include "Platform/Movies/MovieAsset.h"
#include "Tessellaray/Source/Core/TLSheetController.h"
#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class QBuffer;
class QLabel;
class QMovie;
class QSpinBox;
class TLMovieController;
class TLVideoFramesProgressBar;
class TLVideoFrameGrabber;

namespace platform {
class Notification;
class SavePanel;
} // namespace platform

// The animated GIF sheet of a movie window: the selection sampled at the rate of the chosen
// frame delay (never faster than the movie's own frames), at a chosen size, encoded as a GIF
// that plays in the sheet with its file size; OK asks where to save it.
//
// The frame delay (hundredths of a second) and the size (the longer side, in pixels) start
// from "MovieAnimationFrameDelay" and "MovieAnimationFrameSize" and are stored there on OK;
// both are at least 1. The frames held for one GIF stay under maximumFrameBytes: a longer
// selection or a larger size takes fewer frames, spread over the whole selection.
//
// The frames come from the video-frame service, one request at a time; a change of the delay
// or the size asks again after a quiet tenth of a second, and a request still running when
// the sheet ends is cancelled. Controls by object name: "frameDelay", "frameSize",
// "movieView" (the preview), "progress", "fileSize", "ok", "cancel".
//
// The sheet deletes itself when it ends. Main thread only.
class TLMovieAnimationSheetController : public TLSheetController
{
    Q_OBJECT

public:
    static constexpr qint64 maximumFrameBytes = 512LL * 1024 * 1024;
    static constexpr int updateDelayMilliseconds = 100;
    static constexpr int firstUpdateDelayMilliseconds = 500;

    static TLMovieAnimationSheetController *movieAnimationSheetController();
    ~TLMovieAnimationSheetController() override;

    // Frames are asked of this grabber instead of the shared one (tests).
    void setFrameGrabber(TLVideoFrameGrabber *grabber);

    // Takes the window's selection as the clip and shows the sheet; false, with the error
    // presented, when the selection cannot be taken.
    bool runForMovieController(TLMovieController *controller);

    const platform::MovieAsset &clip() const { return m_clip; }
    qint32 frameDelay() const { return m_frameDelay; }
    void setFrameDelay(qint32 delay);
    qint32 frameSize() const { return m_frameSize; }
    void setFrameSize(qint32 size);
    qint32 loopCount() const { return m_loopCount; }

    // The options of the request updatePreview() makes.
    QVariantMap requestOptions() const;
    void updatePreview() override;
    void processVideoFrames(const platform::Notification &notification);
    // The first frame alone as a GIF, times the frame count; 0 before a frame arrived.
    quint64 calculateEstimatedFileSize() const;
    void createAnimation();
    QString fileSizeString() const;
    // Asks where to save the GIF and writes it there.
    void save();

    qint32 frameCount() const { return m_frameCount; }
    QVariantList frames() const { return m_frames; }
    QByteArray gifData() const { return m_gifData; }
    quint64 estimatedFileSize() const { return m_estimatedFileSize; }
    bool failed() const { return m_failed; }
    QObject *clientToken() const { return m_frameRequest.token(); }
    // The preview of the finished GIF; null while there is none.
    QMovie *previewMovie() const { return m_preview; }

Q_SIGNALS:
    // An attempt ended, with a GIF or failed.
    void animationFinished();

private:
    TLMovieAnimationSheetController();
    void scheduleUpdate(int milliseconds);
    void cancelRequest();
    void sheetWillEnd() override;
    void sheetDidAccept() override;
    void savePanelDidEnd(platform::SavePanel &panel, int response);
    void showPreview();
    void updateLabels();

    QPointer<TLMovieController> m_controller;
    platform::MovieAsset m_clip;
    qint32 m_frameDelay = 10;
    qint32 m_frameSize = 500;
    qint32 m_loopCount = 0;
    qint32 m_frameCount = 0;
    QVariantList m_frames;
    // m_frames decoded, for the encoder.
    QList<platform::Bitmap> m_bitmaps;
    QByteArray m_gifData;
    quint64 m_estimatedFileSize = 0;
    bool m_failed = false;
    bool m_updating = false;
    TLVideoFrameRequest m_frameRequest{this};

    QPointer<QLabel> m_movieView;
    QPointer<TLVideoFramesProgressBar> m_progressBar;
    QPointer<QLabel> m_fileSizeLabel;
    QPointer<QSpinBox> m_delayBox;
    QPointer<QSpinBox> m_sizeBox;
    QBuffer *m_previewBuffer = nullptr;
    QMovie *m_preview = nullptr;
};
