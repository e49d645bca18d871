/*
 * Decides for one menu or toolbar item at a time whether it is enabled, and sets the check mark,
 * title or tip that follows the movie's present state. validate() takes one snapshot of the
 * window's facts and then walks a chain of tests on the item's action name, where the first match
 * answers. An action without a match, and two that need no more than a title or check mark, come
 * back without an answer. windowMenuImage() stands apart and depends only on whether the transport
 * is playing.
 */
#include "Tessellaray/Source/Movie/TLMovieMenuValidation.h"

#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSet>

namespace {

using State = platform::MenuItem::State;

State stateFor(bool on)
{
    return on ? State::On : State::Off;
}

} // namespace

// The transport and the tracks are kept by reference, so both must outlive this object. facts must
// hold a callable, as validate() calls it without testing it first.
TLMovieMenuValidation::TLMovieMenuValidation(const TLMovieTransport &transport, const TLMovieTracks &tracks,
                                             FactsSource facts)
    : m_transport(transport), m_tracks(tracks), m_facts(std::move(facts))
{
}

QString TLMovieMenuValidation::animatedGIFHint()
{
    return tr("Choose the part of the movie to make into a GIF first: mark its In with the I key and its Out "
              "with the O key.");
}

std::optional<bool> TLMovieMenuValidation::validate(platform::MenuItem *item) const
{
    if (!item)
        return false;
    const TLMovieMenuFacts facts = m_facts();
    // Off the active space an item is disabled before its title, tip or check mark is touched, so
    // those keep what they had.
    if (!facts.onActiveSpace)
        return false;
    static const QSet<QString> zoomActions{TLMovieAction::fillScreen,   TLMovieAction::makeBigger,
                                           TLMovieAction::makeFullSize, TLMovieAction::makeSmaller,
                                           TLMovieAction::setZoom,      TLMovieAction::handleSizeGroup};
    static const QSet<QString> transformActions{
        TLMovieAction::flipHorizontal, TLMovieAction::flipVertical, TLMovieAction::removeTransformations,
        TLMovieAction::rotateLeft,     TLMovieAction::rotateRight,  TLMovieAction::handleTransformationGroup};
    const QString action = item->actionName();
    if (action == TLMovieAction::createAnimatedGIF) {
        // Disabled without a selection, the item says how to make one.
        const bool waitsForSelection = facts.hasVideo && facts.savable && !facts.hasSelection;
        // The tip is written on each pass, not just while the hint applies: with a picture, a
        // savable document and no selection the item is disabled and shows the hint; once a
        // selection exists the empty string takes the hint away.
        item->setToolTip(waitsForSelection ? animatedGIFHint() : QString());
        return facts.hasVideo && facts.savable && facts.hasSelection;
    }
    if (action == TLMovieAction::createContactSheet)
        return facts.hasVideo && facts.savable;
    if (zoomActions.contains(action))
        return facts.hasVideo && !facts.inFullScreen;
    if (transformActions.contains(action))
        return facts.hasVideo;
    if (action == TLMovieAction::goToNextChapter || action == TLMovieAction::goToPreviousChapter)
        return m_tracks.chapterCount() > 0;
    if (action == TLMovieAction::openNewView || action == TLAction::handleNavigationGroup)
        return facts.hasFile;
    if (action == TLMovieAction::increaseVolume || action == TLMovieAction::decreaseVolume)
        return m_transport.hasAudio();
    if (action == TLMovieAction::toggleMute) {
        item->setState(stateFor(m_transport.muted()));
        return m_transport.hasAudio();
    }
    // A step that gives back the present rate has nowhere further to go, so the item is disabled
    // at that end of the range; decreaseRate below tests the other end.
    if (action == TLMovieAction::increaseRate)
        return facts.hasDuration && m_transport.steppedPreferredRate(1) != m_transport.preferredRate();
    if (action == TLMovieAction::decreaseRate)
        return facts.hasDuration && m_transport.steppedPreferredRate(-1) != m_transport.preferredRate();
    if (action == TLMovieAction::openWithApplication) {
        // A negative tag turns into a very large index, -1 into 4294967295. An index without a
        // viewer stops at the isEmpty() test and is not passed on to viewerCanOpenType().
        const auto index = quint32(item->tag());
        TLExternalViewersService &viewers = TLService<TLExternalViewersService>::shared();
        return facts.hasFile && !viewers.viewerAtIndex(index).isEmpty() &&
               viewers.viewerCanOpenType(index, facts.fileType);
    }
    if (action == TLMovieAction::playPauseAllMovies) {
        item->setTitle(m_transport.playing() ? tr("Pause All Movies") : tr("Play All Movies"));
        return std::nullopt;
    }
    if (action == TLMovieAction::setAudioTrack) {
        // Written for a mismatch too: with track 2 current, the item tagged 1 is set to Off, which
        // clears the mark it had before. The chapter, shape and subtitle items below work alike.
        item->setState(stateFor(item->tag() == m_tracks.currentAudioTrack()));
        return facts.hasDuration;
    }
    if (action == TLMovieAction::setChapter) {
        item->setState(stateFor(item->tag() == m_tracks.currentChapter()));
        return true;
    }
    if (action == TLMovieAction::setMovieAspectRatio) {
        item->setState(stateFor(item->tag() == facts.aspectRatioType));
        return facts.hasVideo;
    }
    if (action == TLMovieAction::setSubtitle) {
        item->setState(stateFor(item->tag() == m_tracks.currentSubtitle()));
        return facts.hasDuration;
    }
    if (action == TLMovieAction::toggleLoop) {
        item->setState(stateFor(m_transport.loop()));
        return std::nullopt;
    }
    if (action == TLMovieAction::toggleMovieController) {
        // Checked while the bar is hidden: the mark stands for the hiding, not for the bar.
        item->setState(stateFor(!facts.barVisible));
        return !facts.inFullScreen;
    }
    if (action == TLMovieAction::togglePlaySelectionOnly) {
        item->setState(stateFor(m_transport.playSelectionOnly()));
        return facts.hasDuration;
    }
    return std::nullopt;
}

QIcon TLMovieMenuValidation::windowMenuImage() const
{
    if (!m_transport.playing())
        return {};
    // One picture for the process: a triangle pointing right, tinted by the menu.
    static const QIcon mark = [] {
        // 20 pixels at a ratio of 2 make 10 points, and the painter works in points: the corners
        // below come out at (1, 0), (9, 5) and (1, 10). The transparent fill is needed because a
        // new QImage holds undefined pixels.
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // 10 by 10 points inset by 1 at the left and right; Qt's y grows downwards, the
        // triangle is the same either way up.
        const QRectF r(1, 0, 8, 10);
        QPainterPath triangle;
        triangle.moveTo(r.left(), r.top());
        triangle.lineTo(r.right(), r.top() + r.height() / 2);
        triangle.lineTo(r.left(), r.bottom());
        triangle.closeSubpath();
        painter.fillPath(triangle, QGuiApplication::palette().color(QPalette::WindowText));
        painter.end();
        QIcon icon(QPixmap::fromImage(image));
        // In a mask the alpha gives the shape, so the palette colour read at the first call does
        // not fix the tint.
        icon.setIsMask(true);
        return icon;
    }();
    return mark;
}
