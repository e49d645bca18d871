#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLSheetController.h"
#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class QLabel;
class TLMovieContactSheetView;
class TLMovieController;
class TLVideoFrameGrabber;
class TLVideoFramesProgressBar;

namespace platform {
class GraphicsContext;
class Notification;
} // namespace platform

// The contact-sheet sheet of a movie window: a grid of frames taken at even steps across the
// whole movie, with an optional header of movie information and an optional time stamp in
// each cell, previewed live; OK renders the grid into one image that opens as a new untitled
// image document named after the movie.
//
// The options live in the preference "MovieContactSheetSettings": "thumbnailCountAcross",
// "thumbnailCountDown", "thumbnailSize", "showMovieInfo", "showTimeStamp", "showDropShadows",
// "backgroundColor", "textColor". Controls by those object names, and "preview", "progress",
// "failure", "dimensions", "ok", "cancel".
//
// The frames come from the video-frame service, one request at a time: a change of the grid or
// the size asks for new frames after a quiet tenth of a second, and a request still running
// when the sheet ends is cancelled. A request the service fails stops the progress and says
// why in the sheet's status line, until the next request.
//
// Geometry is in points (one pixel each), y-up with the origin at the sheet's bottom-left.
// The sheet deletes itself when it ends. Main thread only.
class TLMovieContactSheetController : public TLSheetController
{
    Q_OBJECT

public:
    // A burst of changes of the grid or the size asks for frames once, this long after the last.
    static constexpr int updateDelayMilliseconds = 100;
    // The first request waits this long after the sheet opens.
    static constexpr int firstUpdateDelayMilliseconds = 500;

    static TLMovieContactSheetController *movieContactSheetController();
    ~TLMovieContactSheetController() override;

    // Frames are asked of this grabber instead of the shared one (tests).
    void setFrameGrabber(TLVideoFrameGrabber *grabber);

    // Shows the sheet on the movie window.
    void runForMovieController(TLMovieController *controller);
    // Makes the sheet once every frame is there: while frames are still coming it waits for
    // them, and frames lost with a frame service that ended are asked again of a new one. When
    // they cannot be had, the sheet is refused with the reason and stays open.
    void ok(QObject *sender = nullptr) override;
    TLMovieController *controller() const;

    QVariantMap options() const { return m_options; }
    // Changes one option as its control does; the preview follows.
    void setOption(const QString &key, const QVariant &value);

    // Asks for the frames of the grid, cancelling a request still running.
    void updatePreview() override;
    // The options of the request updatePreview() makes.
    QVariantMap requestOptions() const;
    void processVideoFrames(const platform::Notification &notification);
    // Renders the sheet and opens it as an image document.
    void createContactSheet();
    // The whole sheet at its size, as OK renders it.
    QImage renderedSheet() const;

    // The frames of the running or last request, in arrival order ("data" PNG, "time").
    QVariantList frames() const { return m_frames; }
    qint32 frameCount() const { return m_frameCount; }
    QObject *clientToken() const { return m_frameRequest.token(); }
    bool previewFinishedUpdating() const { return m_previewFinishedUpdating; }
    // Why the last request failed; empty while it runs or when it did not fail.
    QString failure() const { return m_failure; }
    // OK was pressed and waits for the frames.
    bool waitingToMakeSheet() const { return m_okPending; }

    // Geometry.
    platform::Size cellSize() const;
    platform::Size dimensions() const;
    qint32 headerHeight() const;
    // Counted from 1; 0 for a cell outside the request.
    qint32 rowOfCell(qint32 cell) const;
    qint32 columnOfCell(qint32 cell) const;
    platform::Rect frameForCell(qint32 cell) const;
    QString dimensionsString() const;

    // Draws everything that meets the clip rectangle.
    void drawClippedToRect(platform::GraphicsContext &context, const platform::Rect &clip) const;
    void drawHeaderInRect(platform::GraphicsContext &context, const platform::Rect &rect) const;

Q_SIGNALS:
    // The last reply of a request arrived.
    void previewFinished();

private:
    TLMovieContactSheetController();
    void showFailure();
    // The last reply came while OK waited: the sheet is made, the frames are asked again, or
    // the sheet is refused.
    void finishWaitingOK();
    void optionDidChange(const QString &key);
    void scheduleUpdate(int milliseconds);
    void cancelRequest();
    void sheetWillEnd() override;
    void sheetDidAccept() override;
    void updateControls();
    void layoutPreview();
    qint32 across() const;
    qint32 down() const;
    qint32 thumbnailSize() const;
    bool option(const QString &key) const;

    QPointer<TLMovieController> m_controller;
    QVariantMap m_options;
    QVariantList m_frames;
    qint32 m_frameCount = 0;
    TLVideoFrameRequest m_frameRequest{this};
    bool m_previewFinishedUpdating = false;
    bool m_updating = false;
    bool m_okPending = false;
    bool m_askedAgainForOK = false;
    QString m_failure;

    QPointer<TLMovieContactSheetView> m_view;
    QPointer<TLVideoFramesProgressBar> m_progressBar;
    QPointer<QLabel> m_failureLabel;
    QPointer<QLabel> m_dimensionsLabel;
};
