// The movie window's chapters popover and the chapter pictures it keeps between showings.

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersViewController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>

#include <chrono>

using Chapter = TLMovieChapterItem::Chapter;

// Built on the first call and kept in m_chapterThumbnails, so later calls return the same shared
// Chapter objects and a change made to one of them shows in each list handed out. An empty list is
// kept too, since the test asks whether a list was stored, not whether it holds chapters.
QList<std::shared_ptr<Chapter>> TLMovieController::chapterThumbnails() const
{
    if (m_chapterThumbnails)
        return *m_chapterThumbnails;
    QList<std::shared_ptr<Chapter>> list;
    const platform::MoviePlayer *player = movie();
    const QList<platform::MovieChapter> movieList = m_tracks->movieChapters();
    const platform::MediaTime duration = player ? player->duration() : platform::MediaTime();
    // Until its frame comes, each chapter shows black at the movie's size.
    QByteArray placeholder;
    if (duration.value != 0 && !movieList.isEmpty()) {
        // QImage is null at zero width or height and could not be encoded, so each side is at
        // least 1: a movie of size 0 by 0 gets a picture of 1 by 1.
        QImage black(QSize(std::max(1, int(m_naturalContentSize.width)), std::max(1, int(m_naturalContentSize.height))),
                     QImage::Format_RGB32);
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
            // A fraction from the movie's start, not a number out of a hundred. The start is first
            // brought to the duration's time scale: 2500 at scale 1000 becomes 1500 at scale 600,
            // and over a duration of 6000 that gives 0.25.
            chapter->percent = double(movieChapter.start.convertedToScale(duration.timeScale).value) / double(duration.value);
            chapter->thumbnail = std::make_unique<TLThumbnail>(placeholder);
        } else {
            // With no duration to divide by, no placeholder was encoded either: percent is not set
            // here, and thumbnail stays null.
            chapter->needsThumbnail = false;
        }
        list.append(chapter);
    }
    m_chapterThumbnails = list;
    return list;
}

TLMovieChaptersViewController *TLMovieController::chaptersViewController() const
{
    // Null both when no popover is open and when its content is of another class, so callers test
    // the result.
    return m_chaptersPopover ? qobject_cast<TLMovieChaptersViewController *>(m_chaptersPopover->contentWidget())
                             : nullptr;
}

void TLMovieController::showChaptersPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QAbstractButton *>(sender);
    if (!anchor)
        return;
    // A second press of the button closes what the first opened.
    if (m_chaptersPopover) {
        // The member is not cleared here; chaptersPopoverDidClose does that once the popover
        // reports that it has closed.
        closeChaptersPopover();
        return;
    }
    auto *popover = new platform::Popover;
    popover->setObjectName(QStringLiteral("chaptersPopover"));
    popover->setBackgroundColor(QColor(30, 30, 30, 235));
    auto *content = new TLMovieChaptersViewController;
    content->setRepresentedObject(this);
    content->setFrameGrabber(m_frameGrabber);
    content->setChapters(chapterThumbnails());
    content->setCurrentChapter(m_tracks->currentChapter());
    content->setItemSizeForMovieSize(m_naturalContentSize);
    popover->setContentWidget(content);
    // Read after the chapters and the item size have been set, so the popover takes its size from
    // the filled content.
    popover->setContentSize(content->contentSize());
    // Stored before the popover is shown, because closing, following playback and the final
    // clean-up all reach it through this member.
    m_chaptersPopover = popover;
    connect(popover, &platform::Popover::willClose, content, &TLMovieChaptersViewController::parentWillClose);
    connect(popover, &platform::Popover::didClose, this, &TLMovieController::chaptersPopoverDidClose);
    content->viewWillAppear();
    // Above the button of the floating controls, below that of the bar.
    popover->showRelativeToRect(anchor->rect(), anchor,
                                m_fullScreen->barVisible() ? platform::Popover::Edge::Below : platform::Popover::Edge::Above);
    content->viewDidAppear();
    // The grid follows playback from chapter to chapter.
    if (platform::MoviePlayer *player = movie())
        m_popoverChapterConnection =
            connect(player, &platform::MoviePlayer::timeChanged, this, &TLMovieController::followChapterInPopover);
}

void TLMovieController::followChapterInPopover()
{
    TLMovieChaptersViewController *content = chaptersViewController();
    // The time changes far more often than the chapter, so the content is touched only when the
    // chapter differs.
    if (content && content->currentChapter() != m_tracks->currentChapter())
        content->setCurrentChapter(m_tracks->currentChapter());
}

void TLMovieController::closeChaptersPopover()
{
    if (m_chaptersPopover)
        m_chaptersPopover->close();
}

void TLMovieController::closeChaptersPopoverSoon()
{
    if (!m_chaptersPopover)
        return;
    // closeChaptersPopover tests the member again, so a popover that has closed within the 100
    // milliseconds does no harm.
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(100), [this] { closeChaptersPopover(); }, QStringLiteral("closeChapters"));
}

void TLMovieController::chaptersPopoverDidClose()
{
    // With no player at showing time no new connection was made; Qt lets an empty or already
    // broken connection be disconnected without effect.
    disconnect(m_popoverChapterConnection);
    // This runs inside the popover's own didClose signal, so deletion waits for the event loop
    // instead of destroying the sender while it is still emitting.
    if (m_chaptersPopover)
        m_chaptersPopover->deleteLater();
    m_chaptersPopover = nullptr;
}
