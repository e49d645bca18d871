// A browser window's state: what it records of itself, how a recorded state is applied, and
// the browser file's attributes that keep it between sessions.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>

using State = TLBrowserWindowState;

// The counterpart of applyWindowState(): keys and formats have to match there. Numbers go in as
// qint64 and are read with toLongLong(), points and sizes as strings. Position and size are
// missing until the window is loaded, and applyWindowState() leaves alone what is missing.
QVariantMap TLBrowserController::windowState() const
{
    QVariantMap state;
    if (isWindowLoaded()) {
        const platform::Window *shown = window();
        const bool inFullScreen = fullscreen();
        // In full screen the frame is not the one to come back to, so the saved corner and size
        // are recorded instead. Otherwise the corner comes from the frame, but the size is that of
        // the content, without the window's decorations.
        const platform::Point topLeft = inFullScreen ? m_savedFSTopLeft : TopLeftOfRect(shown->frame());
        const platform::Size size =
            inFullScreen ? m_savedFSSize : shown->contentRectForFrameRect(shown->frame()).size;
        state.insert(State::topLeftKey, platform::stringFromPoint(topLeft));
        state.insert(State::contentSizeKey, platform::stringFromSize(size));
    }
    state.insert(State::thumbSizeKey, qint64(m_thumbSize));
    state.insert(State::displayModeKey, qint64(m_displayMode));
    state.insert(State::sortCriterionKey, qint64(m_arrangement->sortCriterion()));
    state.insert(State::sortAscendingKey, m_arrangement->sortAscending());
    state.insert(State::restoreStatesKey, restoreWindowStates());
    state.insert(State::fullScreenKey, isWindowLoaded() && fullscreen());
    platform::Point scroll;
    if (m_thumbnailView) {
        scroll.x = m_thumbnailView->horizontalScrollBar()->value();
        scroll.y = m_thumbnailView->verticalScrollBar()->value();
    }
    state.insert(State::scrollPointKey, platform::stringFromPoint(scroll));
    // The selection is recorded as archived indexes, so it means something only for the same items
    // in the same order. The key is left out when nothing is selected or the archive comes out
    // empty.
    if (hasSelection()) {
        const QByteArray selection =
            platform::KeyedArchiver::archivedData(QVariant::fromValue(m_itemController->selectionIndexes()));
        if (!selection.isEmpty())
            state.insert(State::selectionKey, selection);
    }
    // Text and filter exclude each other: a filter is recorded only when the search field's text
    // is empty. applyWindowState() looks for them in the same order.
    const QString searchText = m_arrangement->searchText();
    if (!searchText.isEmpty())
        state.insert(State::searchTextKey, searchText);
    else if (const std::optional<platform::Predicate> filter = m_itemController->filterPredicate())
        state.insert(State::filterKey, filter->toString());
    return state;
}

QVariantMap TLBrowserController::windowStateKeptOutside() const
{
    QVariantMap state = windowState();
    // saveState() writes this map into the file's attributes. For an encrypted browser the search
    // text and the filter are taken out first; the other entries stay.
    if (const TLBrowserDocument *browser = browserDocument(); browser && browser->encrypted()) {
        state.remove(State::searchTextKey);
        state.remove(State::filterKey);
    }
    return state;
}

void TLBrowserController::applyWindowState(const QVariantMap &state)
{
    // An empty map changes nothing at all. A map with some keys missing is different: it keeps the
    // present settings for most of them, but the saved scroll point and selection below are
    // replaced by empty values.
    if (state.isEmpty())
        return;
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    // Size and position are applied only to a loaded window outside full screen.
    if (isWindowLoaded() && !inFullScreen) {
        platform::Window *shown = window();
        if (state.contains(State::contentSizeKey)) {
            platform::Rect content = shown->contentRectForFrameRect(shown->frame());
            content.size = platform::sizeFromString(state.value(State::contentSizeKey).toString());
            shown->setFrame(shown->frameRectForContentRect(content), true);
        }
        // Comes after the size, because the corner is pinned on the frame as it is then. In the
        // other order, the resizing could move the top-left corner away from the recorded place.
        if (state.contains(State::topLeftKey)) {
            const platform::Point topLeft = platform::pointFromString(state.value(State::topLeftKey).toString());
            shown->setFrame(PinRectToTopLeftPoint(topLeft, shown->frame()), true);
        }
    }
    if (state.contains(State::thumbSizeKey))
        setThumbSize(int(state.value(State::thumbSizeKey).toLongLong()));
    if (state.contains(State::displayModeKey))
        setDisplayMode(int(state.value(State::displayModeKey).toLongLong()));
    if (state.contains(State::sortCriterionKey)) {
        const int criterion = int(state.value(State::sortCriterionKey).toLongLong());
        // Only a criterion the sort pop-up offers.
        const auto offered = TLBrowserHeaderViewController::sortCriteria();
        if (std::any_of(offered.cbegin(), offered.cend(), [criterion](const auto &entry) { return entry.first == criterion; }))
            m_arrangement->setSortCriterion(criterion);
    }
    if (state.contains(State::sortAscendingKey))
        m_arrangement->setSortAscending(state.value(State::sortAscendingKey).toBool());
    // The flag has no field of its own: it lives in the view settings as drawRibbons, where
    // TLBrowserDisplay::restoreWindowStates() reads it.
    if (state.contains(State::restoreStatesKey) && m_viewSettings)
        m_viewSettings->setDrawRibbons(state.value(State::restoreStatesKey).toBool());
    // Only a recorded true acts. False or a missing key does not take a window out of full screen.
    if (state.value(State::fullScreenKey).toBool())
        setWantsFullScreen(true);
    // Kept for later rather than applied: the scroll point waits until windowDidOrderFront().
    m_savedScrollPoint = state.value(State::scrollPointKey).toString();
    m_savedSelection = state.value(State::selectionKey).toByteArray();
    if (state.contains(State::searchTextKey)) {
        m_arrangement->setSearchText(state.value(State::searchTextKey).toString());
    } else if (state.contains(State::filterKey)) {
        // Only texts of our own form, naming item keys: anything else is dropped (and logged).
        if (const std::optional<platform::Predicate> filter =
                TLBrowserSorting::storedFilterPredicate(state.value(State::filterKey).toString()))
            m_arrangement->filterWithSearchPredicate(*filter);
    }
}

void TLBrowserController::windowDidOrderFront()
{
    // Scrolls once: the point is cleared after use, so bringing the window to the front again does
    // not undo the person's own scrolling. Without a grid it is kept for a later call.
    if (!m_savedScrollPoint.isEmpty() && m_thumbnailView) {
        const platform::Point point = platform::pointFromString(m_savedScrollPoint);
        m_thumbnailView->scrollToPoint(QPoint(int(point.x), int(point.y)));
        m_savedScrollPoint.clear();
    }
    TLDocumentWindowController::windowDidOrderFront();
}

namespace {

// The browser file whose attributes keep the state; empty without one.
QString stateFilePath(const TLBrowserDocument *browser)
{
    if (!browser || browser->fileURL().isEmpty())
        return {};
    // A URL that is not a local file gives an empty path, which fails the existence check, as does
    // a file that has been moved or deleted. The callers then neither save nor restore.
    const QString path = browser->fileURL().toLocalFile();
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

// Does nothing for a browser that has no file on disk yet, as there is nowhere to keep the
// attributes.
void TLBrowserController::saveState()
{
    const QString path = stateFilePath(browserDocument());
    if (!path.isEmpty())
        TLBrowserWindowState::writeToFile(windowStateKeptOutside(), path);
}

void TLBrowserController::restoreState()
{
    const QString path = stateFilePath(browserDocument());
    if (path.isEmpty())
        return;
    // No readable state leaves the window as it is.
    if (const std::optional<QVariantMap> state = TLBrowserWindowState::readFromFile(path))
        applyWindowState(*state);
}
