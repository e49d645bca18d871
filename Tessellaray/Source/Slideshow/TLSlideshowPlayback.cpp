#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Time/Clock.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowTransitionDeck.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The engine between the start and the end of a show: the tick, the advance rule of the play
// modes, showing the next and previous item, the transition deck, sorting, pausing, and the
// values the controls show.

namespace {

platform::MoviePlayer *movieOf(platform::Document *document)
{
    auto *movie = dynamic_cast<TLMovieDocument *>(document);
    return movie ? movie->player() : nullptr;
}

// Where a movie stops: its selection's end when it plays the selection only, else its end.
platform::MediaTime endOf(const platform::MoviePlayer *movie)
{
    if (movie->playsSelectionOnly() && movie->selection().duration.value != 0)
        return movie->selection().end();
    return movie->duration();
}

const QString dueTickKey = QStringLiteral("dueTick");

} // namespace

platform::MoviePlayer *TLSlideshow::currentMovie() const
{
    return movieOf(m_current);
}

TLSlideshowItemPtr TLSlideshow::currentItem() const
{
    return m_index >= 0 && m_index < m_items.size() ? m_items.at(m_index) : nullptr;
}

bool TLSlideshow::isLastItem() const
{
    return m_index == m_items.size() - 1;
}

bool TLSlideshow::applicationIsBusy() const
{
    const TLApplication *app = TLApplication::sharedApplication();
    return app && (app->trackingMenu() || app->modalWindow() || QApplication::activeModalWidget());
}

void TLSlideshow::announce(const char *name)
{
    Q_EMIT valueChanged(QString::fromLatin1(name));
}

void TLSlideshow::idle()
{
    if (!m_finishedPrep) {
        if (!m_finishedAnimation)
            return;
        // The first tick in full screen: the show is on.
        if (m_controlsPanel)
            TLAutohidingWindowController::add(m_controlsPanel.get());
        setShowsStatusItem(true);
        resetTimer();
        announce("currentTimerDelay");
        m_finishedPrep = true;
        if (m_soundtrack && m_soundtrack->on())
            m_soundtrack->play(true);
        return;
    }
    // A show that plays keeps the screen awake through its transitions too: the first one
    // alone can outlast a short screen-saver time.
    if (!m_paused) {
        if (TLApplication *app = TLApplication::sharedApplication())
            app->delaySleep();
    }
    if (!m_view || m_view->transitioning() || !m_finishedAnimation)
        return;
    if (applicationIsBusy())
        resetTimer();
    if (!m_view->playingMovie()) {
        if (!m_next)
            setNext(documentAtIndex(nextIndex()));
        if (canAdvance())
            displayNextItem();
    }
    announce("currentTimerDelay");
    if (platform::MoviePlayer *movie = currentMovie()) {
        const platform::MediaTime time = movie->currentTime();
        if (!m_currentMovieTime || !(*m_currentMovieTime == time)) {
            announce("currentMovieTimePercent");
            if (m_controlsPanel)
                m_controlsPanel->setMovieTime(time, movie->duration() - time);
            m_currentMovieTime = time;
        }
    }
    announce("timeRemainingText");
}

bool TLSlideshow::canAdvance()
{
    if (m_paused || quickLook() || applicationIsBusy())
        return false;
    if (platform::Clock::now() - m_lastAdvanceTime <
        m_options->doubleValue(TLSlideshowOptions::timeBetweenItemsKey))
        return false;
    const qint32 playMode = m_options->intValue(TLSlideshowOptions::playModeKey);
    if (playMode == TLSlideshowOptions::playForTime && m_startTime) {
        if (platform::Clock::now() - *m_startTime > m_options->doubleValue(TLSlideshowOptions::playTimeKey)) {
            endSlideshow();
            if (m_sleepAfter) {
                m_sleepAfter = false;
                QTimer::singleShot(3000, qApp, [] {
                    if (TLApplication *app = TLApplication::sharedApplication())
                        app->sleepComputer();
                });
            }
            return false;
        }
    }
    const bool busy = m_view && (m_view->transitioning() || m_view->playingMovie());
    if (playMode == TLSlideshowOptions::playOnce && isLastItem()) {
        if (!busy)
            endSlideshow();
        return false;
    }
    return m_next && !busy;
}

qint32 TLSlideshow::nextIndex() const
{
    return m_index < m_items.size() - 1 ? m_index + 1 : 0;
}

qint32 TLSlideshow::previousIndex() const
{
    return m_index >= 1 ? m_index - 1 : qint32(m_items.size()) - 1;
}

void TLSlideshow::displayNextItem()
{
    if (!m_next)
        return;
    displayItem(m_next, nextIndex(), true, false);
}

void TLSlideshow::displayPreviousItem()
{
    if (!m_previous)
        return;
    displayItem(m_previous, previousIndex(), false, true);
}

void TLSlideshow::displayItem(platform::Document *document, qint32 newIndex, bool forward, bool reversed,
                              PictureWait wait)
{
    // The item's picture is still being made on a worker: the item on screen stays, and the
    // change asked for first comes, as it was asked, when the picture is made. Asked again
    // meanwhile (a tick, a key), the same item is still waited for; a change to another item
    // drops the picture, and the wait with it.
    if (wait == PictureWait::never) {
        // Shown now: a picture still being made for it is made here instead.
        if (!m_picturePreparer->isReady())
            m_picturePreparer->drop(document);
    } else {
        const QPointer<platform::Document> awaited(document);
        const bool suppress = m_suppressTransition;
        const auto showWhenMade = [this, awaited, newIndex, forward, reversed, suppress] {
            if (!awaited || awaited != m_next)
                return;
            const bool suppressed = std::exchange(m_suppressTransition, suppress);
            displayItem(awaited, newIndex, forward, reversed, PictureWait::never);
            m_suppressTransition = suppressed;
        };
        if (m_picturePreparer->whenMade(document, showWhenMade))
            return;
    }
    QPointer<platform::Document> shown(document);
    // The movie left keeps its place unless it ran to its end.
    if (platform::MoviePlayer *movie = currentMovie()) {
        movie->pause();
        if (const TLSlideshowItemPtr left = currentItem()) {
            if (!movie->isAtEnd() && platform::MediaTime::compare(movie->currentTime(), endOf(movie)) < 0)
                left->currentMovieTime = movie->currentTime();
            else
                left->currentMovieTime.reset();
        }
    }
    // The item left is the one before only when the show steps to the next one; after a jump
    // there is none held.
    const bool stepsOn = newIndex == nextIndex();
    m_index = newIndex;
    announce("index");

    platform::Document *old = m_current;
    if (old)
        old->removeWindowController(this);
    if (forward) {
        m_next = nullptr;
        setPrevious(stepsOn ? old : nullptr);
    } else {
        m_previous = nullptr;
        setNext(old);
    }
    if (!shown)
        return;
    shown->addWindowController(this);
    // Our window stays ours: documents do not close it when they go.
    setCurrent(shown);

    const TLSlideshowItemPtr item = currentItem();
    platform::MoviePlayer *movie = movieOf(shown);
    if (movie) {
        if (item && item->currentMovieTime)
            movie->setCurrentTime(*item->currentMovieTime);
        else
            movie->goToBeginning();
        movie->setLoops(false);
        movie->setVolume(m_soundtrack && m_soundtrack->on() ? 0.0 : 0.5);
    }
    // Mostly made ahead while the item before showed; made now when nobody asked for it.
    QImage image;
    if (std::optional<QImage> prepared = m_picturePreparer->take(shown))
        image = std::move(*prepared);
    else if (auto *picture = dynamic_cast<TLImageDocument *>(shown.data()))
        image = picture->copyImageForSlideshow().toImage();

    qint32 type = 0;
    if (!m_suppressTransition) {
        type = m_options->intValue(TLSlideshowOptions::transitionTypeKey);
        if (type == TLSlideshowOptions::randomTransition) {
            type = randomTransitionForNextItem(forward);
            m_currentTransitionType = type;
        }
    }
    m_currentMovieTime.reset();
    if (m_view) {
        m_view->setImage(image, movie, item && item->transform ? *item->transform : TLTransform::transform(),
                         type, reversed);
    }
}

void TLSlideshow::setCurrent(platform::Document *document)
{
    platform::Document *old = m_current;
    m_current = document;
    releaseIfUnused(old);
}

void TLSlideshow::setNext(platform::Document *document)
{
    platform::Document *old = m_next;
    m_next = document;
    releaseIfUnused(old);
    // Whatever comes next has its picture made while the current item shows.
    if (document != old && !m_isEnding)
        m_picturePreparer->prepare(document);
}

void TLSlideshow::setPrevious(platform::Document *document)
{
    platform::Document *old = m_previous;
    m_previous = document;
    releaseIfUnused(old);
}

void TLSlideshow::releaseIfUnused(platform::Document *document)
{
    if (!document || document == m_current || document == m_next || document == m_previous)
        return;
    m_picturePreparer->drop(document);
    document->removeWindowController(this);
    if (platform::MoviePlayer *movie = movieOf(document))
        movie->pause();
    document->close();
}

void TLSlideshow::stopCurrentMovie()
{
    if (platform::MoviePlayer *movie = currentMovie())
        movie->pause();
}

void TLSlideshow::nextItem(QObject *)
{
    if (m_options->intValue(TLSlideshowOptions::playModeKey) == TLSlideshowOptions::playOnce &&
        isLastItem()) {
        beep();
        setPaused(true);
        m_reachedEnd = true;
        return;
    }
    if (!m_next)
        setNext(documentAtIndex(nextIndex()));
    if (m_next)
        displayNextItem();
}

void TLSlideshow::previousItem(QObject *)
{
    if (m_options->intValue(TLSlideshowOptions::playModeKey) == TLSlideshowOptions::playOnce &&
        m_index == 0) {
        beep();
        setPaused(true);
        return;
    }
    if (!m_previous)
        setPrevious(documentAtIndex(previousIndex()));
    if (m_previous)
        displayPreviousItem();
}

void TLSlideshow::togglePause(QObject *)
{
    setPaused(!m_paused);
}

void TLSlideshow::setIndex(qint32 index)
{
    if (index < 0 || index >= m_items.size() || index == m_index)
        return;
    setNext(documentAtIndex(index));
    if (m_next) {
        // The item may have moved when an earlier one was dropped.
        displayItem(m_next, qMin<qint32>(index, qint32(m_items.size()) - 1), true, false);
    }
    setPrevious(nullptr);
}

void TLSlideshow::removeItem(const TLSlideshowItemPtr &item)
{
    const qsizetype position = m_items.indexOf(item);
    m_items.removeAll(item);
    m_unsortedItems.removeAll(item);
    // The current item keeps its place in the list.
    if (position >= 0 && position < m_index)
        --m_index;
}

void TLSlideshow::resort()
{
    const QString shownPath = currentItem() && m_current ? currentItem()->path() : QString();
    m_suppressTransition = true;
    const qint32 code = m_options->intValue(TLSlideshowOptions::sortingKey);
    if (code == TLSlideshowOptions::unsorted) {
        m_items = m_unsortedItems;
    } else {
        // The folder walk's orders serve: by name, path and date, and its unbiased shuffle.
        const QString indexKey = QStringLiteral("itemIndex");
        QList<QVariantMap> records;
        records.reserve(m_items.size());
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const TLSlideshowItem &item = *m_items.at(i);
            records.append({{QStringLiteral("path"), item.path()},
                            {QStringLiteral("mdate"), item.values.value(QStringLiteral("mdate"))},
                            {indexKey, qint64(i)}});
        }
        TLSlideshowItems sorted;
        sorted.reserve(m_items.size());
        for (const QVariantMap &record : TLFileIterator::sortedFiles(records, code))
            sorted.append(m_items.at(record.value(indexKey).toLongLong()));
        m_items = sorted;
    }
    setNext(nullptr);
    setPrevious(nullptr);
    if (!shownPath.isEmpty()) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i)->path() == shownPath)
                found = i;
        }
        if (found >= 0) {
            if (code == TLSlideshowOptions::shuffled && found != 0) {
                m_items.swapItemsAt(0, found);
                found = 0;
            }
            // Still the same item: only its number may change.
            m_index = qint32(found);
            announce("index");
        }
    }
    announce("currentItemText");
    m_suppressTransition = false;
}

void TLSlideshow::setPaused(bool paused)
{
    const bool changed = paused != m_paused;
    m_paused = paused;
    if (changed)
        announce("paused");
    if (m_soundtrack && m_soundtrack->on())
        m_soundtrack->play(!paused);
    if (platform::MoviePlayer *movie = currentMovie()) {
        if (paused)
            movie->pause();
        else
            movie->play();
    }
    resetTimer();
    announce("currentTimerDelay");
    // Paused anywhere else, even on the last item, the show goes on with the item shown (a
    // movie there plays): it starts over only when nothing is shown or it came to its end.
    const bool startOver = !paused && (m_index == -1 || (m_reachedEnd && isLastItem()));
    if (!paused)
        m_reachedEnd = false;
    if (startOver) {
        if (!m_next)
            setNext(documentAtIndex(0));
        if (m_next)
            displayItem(m_next, 0, true, false);
    }
}

void TLSlideshow::resetTimer()
{
    m_lastAdvanceTime = platform::Clock::now();
    tickWhenTheWaitEnds();
}

void TLSlideshow::tickWhenTheWaitEnds()
{
    // Ticks come a quarter of a second apart, so the next item would come up to a quarter of a
    // second after its time: one more tick when the wait ends brings it on time. Only while the
    // ticks run by themselves.
    if (!m_idleTimer || !m_idleTimer->isActive())
        return;
    const double wait =
        std::clamp(m_options->doubleValue(TLSlideshowOptions::timeBetweenItemsKey), 0.0, 86400.0);
    // A millisecond late rather than early: a tick before the time would let it pass unseen.
    const auto delay = std::chrono::milliseconds(qint64(std::ceil(wait * 1000)) + 1);
    platform::DelayedPerform::perform(
        this, delay,
        [this] {
            if (m_idleTimer && m_idleTimer->isActive())
                idle();
        },
        dueTickKey);
}

void TLSlideshow::resetStartTime()
{
    m_startTime = platform::Clock::now();
}

qint32 TLSlideshow::randomTransitionForNextItem(bool forward)
{
    return TLSlideshowTransitionDeck::shared().draw(forward, m_currentTransitionType);
}

void TLSlideshow::transitionWillStart()
{
    if (!m_suppressTransition && TLAutohidingWindowController::hidden() && m_finishedPrep)
        QApplication::setOverrideCursor(Qt::BlankCursor);
    announce("currentItemDisplayName");
    announce("currentItemText");
    announce("currentItemFlagged");
    noteMetadataChanged();
}

void TLSlideshow::transitionDidEnd()
{
    resetTimer();
    announce("currentTimerDelay");
    if (m_controlsPanel)
        m_controlsPanel->setMovieControlsVisible(currentMovie() != nullptr);
    if (currentMovie())
        noteMetadataChanged();
}

qint32 TLSlideshow::currentTimerDelay() const
{
    const qint32 wait = m_options->intValue(TLSlideshowOptions::timeBetweenItemsKey);
    if (m_paused)
        return wait;
    if (m_view && (m_view->transitioning() || m_view->playingMovie()))
        return 0;
    const double left = std::ceil(wait - (platform::Clock::now() - m_lastAdvanceTime));
    // Past its time while the next item's picture is still being made: due now.
    return std::clamp(qint32(left), 0, qMax(wait, 0));
}

QString TLSlideshow::timeRemainingText() const
{
    const qint32 playMode = m_options->intValue(TLSlideshowOptions::playModeKey);
    if (playMode == TLSlideshowOptions::playLoop)
        return QStringLiteral("\u221E");
    if (playMode != TLSlideshowOptions::playForTime)
        return {};
    const double elapsed = m_startTime ? platform::Clock::now() - *m_startTime : 0;
    const double remaining = m_options->doubleValue(TLSlideshowOptions::playTimeKey) - elapsed;
    // Whole minutes rounded up; sixty of them are the next hour, never "00:60".
    const qint64 minutesLeft = qMax<qint64>(0, qint64(std::ceil(remaining / 60.0)));
    const qint64 hours = minutesLeft / 60;
    const qint64 minutes = minutesLeft % 60;
    const QString prefix = m_sleepAfter ? QStringLiteral("\u26A1") : QString();
    return QStringLiteral("%1 %2:%3 %4")
        .arg(prefix)
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(tr("Remaining"));
}

QString TLSlideshow::currentItemText() const
{
    return tr("%1 of %2").arg(m_index + 1).arg(m_items.size());
}

QString TLSlideshow::currentItemDisplayName() const
{
    return m_current ? m_current->displayName() : QString();
}

bool TLSlideshow::currentItemFlagged() const
{
    const TLSlideshowItemPtr item = currentItem();
    return item && item->flagged();
}

void TLSlideshow::setCurrentItemFlagged(bool flagged)
{
    if (const TLSlideshowItemPtr item = currentItem())
        item->setFlagged(flagged);
}

double TLSlideshow::currentMovieTimePercent() const
{
    const platform::MoviePlayer *movie = currentMovie();
    if (!movie || movie->duration().value == 0)
        return 0;
    return movie->currentTime().seconds() / movie->duration().seconds();
}

void TLSlideshow::setCurrentMovieTimePercent(double fraction)
{
    if (platform::MoviePlayer *movie = currentMovie()) {
        const platform::MediaTime duration = movie->duration();
        movie->setCurrentTime(
            platform::MediaTime{qint64(std::llround(double(duration.value) * fraction)), duration.timeScale});
    }
}

bool TLSlideshow::transitioning() const
{
    return m_view && m_view->transitioning();
}

platform::Size TLSlideshow::dimensions() const
{
    if (const platform::MoviePlayer *movie = currentMovie()) {
        platform::Size size = TLMovie::size(movie->movie());
        const TLSlideshowItemPtr item = currentItem();
        if (item && item->transform && item->transform->sideways())
            std::swap(size.width, size.height);
        return size;
    }
    const auto *conforming = dynamic_cast<const DocumentConforming *>(m_current.data());
    const std::optional<QSizeF> size = conforming ? conforming->naturalContentSize() : std::nullopt;
    return size ? platform::Size::fromQSizeF(*size) : platform::Size();
}

platform::Size TLSlideshow::currentDimensions() const
{
    return m_view ? RoundSize(m_view->currentViewSize()) : platform::Size();
}
