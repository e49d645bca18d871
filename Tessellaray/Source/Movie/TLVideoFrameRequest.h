#pragma once

#include <QPointer>
#include <QVariantMap>

#include <functional>

class QObject;
class TLVideoFrameGrabber;

namespace platform {
struct MediaTime;
class MovieAsset;
class Notification;
struct Size;
} // namespace platform

// The one frame request that a sheet or a view has standing with the video-frame grabber at a
// time. Starting a request cancels the one before; the replies of the standing request reach
// the handler, which cancel() or finish() stop (a reply already posted for an older request
// is told apart by isReplyOf). The owner is the request's consumer and the observer of its
// replies, so its destruction takes a standing request back on its own. Main thread only.
class TLVideoFrameRequest
{
public:
    using Handler = std::function<void(const platform::Notification &)>;

    explicit TLVideoFrameRequest(QObject *owner) : m_owner(owner) {}
    TLVideoFrameRequest(const TLVideoFrameRequest &) = delete;
    TLVideoFrameRequest &operator=(const TLVideoFrameRequest &) = delete;

    // The options of a request for count frames of that size spread evenly over the duration,
    // the first at its start and the last at its end, turned as the transforms say
    // (TLVideoFrameGrabber::transformsDictionary).
    static QVariantMap evenlySpacedFrames(const platform::Size &frameSize, qint64 count,
                                          const platform::MediaTime &duration, const QVariantMap &transforms);

    // The grabber asked; the program's shared one while none is set.
    void setGrabber(TLVideoFrameGrabber *grabber);
    TLVideoFrameGrabber *grabber() const;

    // Cancels the standing request and sends this one; false when there is no grabber to take
    // it or it refused the movie.
    [[nodiscard]] bool start(const platform::MovieAsset &movie, const QVariantMap &options,
                             const Handler &handler);
    // Takes the standing request back from the grabber and stops its replies.
    void cancel();
    // Stops the replies of a request that has completed.
    void finish();

    // The standing request's token, as the grabber answered it; null while none stands.
    QObject *token() const { return m_token; }
    bool isReplyOf(const platform::Notification &notification) const;

private:
    QObject *m_owner;
    QPointer<TLVideoFrameGrabber> m_grabber;
    QPointer<QObject> m_token;
};
