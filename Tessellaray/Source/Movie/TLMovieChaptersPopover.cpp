/*
 * Builds the chapters grid when a button asks for it, fills it from the window's movie and takes
 * it down when the popover closes. The chapter records outlive the popover: the grid writes
 * arriving pictures into the shared records, and the next showing starts from the same list. While
 * the popover is open, the player's time changes drive the current mark. Closing by any route ends
 * in didClose(), which undoes what toggle() set up.
 */
#include "Tessellaray/Source/Movie/TLMovieChaptersPopover.h"

#include "Platform/CollectionView/Popover.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersViewController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>

#include <chrono>

TLMovieChaptersPopover::TLMovieChaptersPopover(TLMovieController &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

QList<std::shared_ptr<TLMovieChaptersPopover::Chapter>> TLMovieChaptersPopover::chapterThumbnails() const
{
    // An optional tells a list that was made and is empty from one not made yet, so a movie
    // without chapters is not asked again either.
    if (m_chapterThumbnails)
        return *m_chapterThumbnails;
    QList<std::shared_ptr<Chapter>> list;
    const platform::MoviePlayer *player = m_window.movie();
    const QList<platform::MovieChapter> movieList = m_window.tracks()->movieChapters();
    const platform::MediaTime duration = player ? player->duration() : platform::MediaTime();
    // Until its frame comes, each chapter shows black at the movie's size.
    QByteArray placeholder;
    if (duration.value != 0 && !movieList.isEmpty()) {
        const platform::Size natural = m_window.geometry()->dimensions().natural;
        // At least one pixel each way: a movie without a picture size would otherwise give a null
        // image, which cannot be saved as PNG.
        QImage black(QSize(std::max(1, int(natural.width)), std::max(1, int(natural.height))), QImage::Format_RGB32);
        black.fill(Qt::black);
        QBuffer buffer(&placeholder);
        buffer.open(QIODevice::WriteOnly);
        black.save(&buffer, "PNG");
    }
    for (const platform::MovieChapter &movieChapter : movieList) {
        auto chapter = std::make_shared<Chapter>();
        chapter->name = movieChapter.title;
        chapter->start = movieChapter.start;
        if (duration.value != 0) {
            // Both times must count in the same scale before dividing: a start of 30 seconds in a
            // movie of 120, at 600 units a second, is 18000 / 72000 = 0.25.
            chapter->percent = double(movieChapter.start.convertedToScale(duration.timeScale).value) / double(duration.value);
            chapter->thumbnail = std::make_unique<TLThumbnail>(placeholder);
        } else {
            // With a duration of zero there is no fraction to compute and no picture to wait for,
            // so this chapter does not cause a frame request.
            chapter->needsThumbnail = false;
        }
        list.append(chapter);
    }
    m_chapterThumbnails = list;
    return list;
}

TLMovieChaptersViewController *TLMovieChaptersPopover::viewController() const
{
    return m_popover ? qobject_cast<TLMovieChaptersViewController *>(m_popover->contentWidget()) : nullptr;
}

void TLMovieChaptersPopover::toggle(QObject *sender)
{
    auto *anchor = qobject_cast<QAbstractButton *>(sender);
    if (!anchor)
        return;
    // A second press of the button closes what the first opened.
    if (m_popover) {
        close();
        return;
    }
    auto *popover = new platform::Popover;
    popover->setObjectName(QStringLiteral("chaptersPopover"));
    popover->setBackgroundColor(QColor(30, 30, 30, 235));
    auto *content = new TLMovieChaptersViewController;
    // The order matters from here to contentSize(): the current chapter is marked among items that
    // setChapters() makes, and the popover's size is computed from the number of items and their
    // cell size. The window must be set before viewDidAppear(), which asks it for the movie.
    content->setRepresentedObject(&m_window);
    content->setFrameGrabber(m_frameGrabber);
    content->setChapters(chapterThumbnails());
    content->setCurrentChapter(m_window.tracks()->currentChapter());
    content->setItemSizeForMovieSize(m_window.geometry()->dimensions().natural);
    popover->setContentWidget(content);
    popover->setContentSize(content->contentSize());
    m_popover = popover;
    connect(popover, &platform::Popover::willClose, content, &TLMovieChaptersViewController::parentWillClose);
    connect(popover, &platform::Popover::didClose, this, &TLMovieChaptersPopover::didClose);
    content->viewWillAppear();
    // Above the button of the floating controls, below that of the bar.
    popover->showRelativeToRect(anchor->rect(), anchor,
                                m_window.fullScreen()->barVisible() ? platform::Popover::Edge::Below
                                                                    : platform::Popover::Edge::Above);
    content->viewDidAppear();
    // The grid follows playback from chapter to chapter.
    if (platform::MoviePlayer *player = m_window.movie())
        m_chapterConnection =
            connect(player, &platform::MoviePlayer::timeChanged, this, &TLMovieChaptersPopover::followChapter);
}

void TLMovieChaptersPopover::followChapter()
{
    // Playback reports its time far more often than the chapter changes. Comparing first spares
    // the grid a full reload at each report, since setCurrentChapter() redraws a visible grid.
    TLMovieChaptersViewController *content = viewController();
    const qint64 current = m_window.tracks()->currentChapter();
    if (content && content->currentChapter() != current)
        content->setCurrentChapter(current);
}

void TLMovieChaptersPopover::close()
{
    if (m_popover)
        m_popover->close();
}

void TLMovieChaptersPopover::closeSoon()
{
    if (!m_popover)
        return;
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(100), [this] { close(); }, QStringLiteral("closeChapters"));
}

void TLMovieChaptersPopover::didClose()
{
    // Drops the link to the player, so time changes no longer reach a closed grid. The popover is
    // still sending its signal here, hence deleteLater() instead of delete; clearing the pointer
    // at once lets the next toggle() open a new one.
    disconnect(m_chapterConnection);
    if (m_popover)
        m_popover->deleteLater();
    m_popover = nullptr;
}
