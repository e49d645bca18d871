#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"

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
    return m_token && notification.sender() == m_token;
}
