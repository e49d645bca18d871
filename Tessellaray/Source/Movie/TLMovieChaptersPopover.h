#pragma once

#include "Platform/CollectionView/Popover.h"
#include "Tessellaray/Source/Movie/TLMovieChapterItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class TLMovieChaptersViewController;
class TLMovieController;
class TLVideoFrameGrabber;

// The chapters popover of one movie window: a grid of the movie's chapters beside a button of
// the controls, following playback from chapter to chapter, and the chapters' pictures, fetched
// once per showing and kept between showings until the chapter list changes.
//
// The window is the grid's represented object, where a chosen chapter goes. Main thread only.
class TLMovieChaptersPopover : public QObject
{
    Q_OBJECT

public:
    using Chapter = TLMovieChapterItem::Chapter;

    explicit TLMovieChaptersPopover(TLMovieController &window, QObject *parent = nullptr);

    // The popover while it is open.
    platform::Popover *popover() const { return m_popover; }
    TLMovieChaptersViewController *viewController() const;
    // The chapters with the pictures fetched so far; made when first asked and again after
    // forgetThumbnails().
    QList<std::shared_ptr<Chapter>> chapterThumbnails() const;
    // The chapter list changed, or the window took another movie.
    void forgetThumbnails() { m_chapterThumbnails.reset(); }
    // Opens the popover beside the sender, a button of the controls (below the bar's, above the
    // floating controls'); a second press closes it. Anything but a button does nothing.
    void toggle(QObject *sender);
    void close();
    // The chosen chapter is shown first, then the popover goes.
    void closeSoon();
    // Where the popover asks for pictures; the shared grabber unless a test sets another.
    void setFrameGrabber(TLVideoFrameGrabber *grabber) { m_frameGrabber = grabber; }

private:
    void didClose();
    void followChapter();

    TLMovieController &m_window;
    QPointer<platform::Popover> m_popover;
    mutable std::optional<QList<std::shared_ptr<Chapter>>> m_chapterThumbnails;
    TLVideoFrameGrabber *m_frameGrabber = nullptr;
    QMetaObject::Connection m_chapterConnection;
};
