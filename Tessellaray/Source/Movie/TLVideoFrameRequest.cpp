/*
 * Ties one grabber token to one notification registration of the owner. start() withdraws what
 * stood before, asks the grabber for a token and registers the handler for that token alone;
 * cancel() withdraws the request and ends in finish(), which drops the registration and forgets
 * the token.
 */
#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Time/MediaTime.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"

QVariantMap TLVideoFrameRequest::evenlySpacedFrames(const platform::Size &frameSize, qint64 count,
                                                    const platform::MediaTime &duration,
                                                    const QVariantMap &transforms)
{
    // Count frames have count - 1 gaps, and fewer than two have none, which also avoids dividing
    // by zero. A duration value of 6000 with 4 frames gives 2000: frames at 0, 2000, 4000 and
    // 6000. The division rounds down, so 1000 with 4 frames gives 333 and the last lands on 999.
    const qint64 interval = count >= 2 ? duration.value / (count - 1) : 0;
    return {{TLStillpress::frameSizeKey, platform::stringFromSize(frameSize)},
            {TLStillpress::frameCountKey, count},
            {TLStillpress::intervalKey, interval},
            {TLStillpress::transformsKey, transforms}};
}

// Set this while no request stands: cancel() asks the grabber set at that moment, and a grabber
// ignores a token that it did not make.
void TLVideoFrameRequest::setGrabber(TLVideoFrameGrabber *grabber)
{
    m_grabber = grabber;
}

TLVideoFrameGrabber *TLVideoFrameRequest::grabber() const
{
    return m_grabber ? m_grabber.data() : TLVideoFrameGrabber::sharedInstance();
}

bool TLVideoFrameRequest::start(const platform::MovieAsset &movie, const QVariantMap &options,
                                const Handler &handler)
{
    // Must come first, since m_token is overwritten below and the old registration is removed by
    // it.
    cancel();
    TLVideoFrameGrabber *asked = grabber();
    m_token = asked ? asked->createFramesForMovie(movie, options, m_owner) : nullptr;
    if (!m_token)
        return false;
    platform::NotificationCenter::defaultCenter()->addObserver(m_owner, TLVideoFramesAvailableNotification,
                                                               m_token, handler);
    return true;
}

void TLVideoFrameRequest::cancel()
{
    if (!m_token)
        return;
    if (TLVideoFrameGrabber *asked = grabber())
        asked->cancelRequestWithToken(m_token);
    finish();
}

void TLVideoFrameRequest::finish()
{
    // A token already gone (null here) removes every registration of the owner for frames: the
    // owner has only this one.
    platform::NotificationCenter::defaultCenter()->removeObserver(m_owner, TLVideoFramesAvailableNotification,
                                                                  m_token);
    m_token = nullptr;
}

bool TLVideoFrameRequest::isReplyOf(const platform::Notification &notification) const
{
    // Without the null check, a notification with no sender would match once the request is over.
    return m_token && notification.sender() == m_token;
}
