/*
 * Gathers a browser window's state from the window, the display and the arrangement, and puts a
 * stored one back. save() writes what stateKeptOutside() gives, and restore() reads the file and
 * calls apply(). Restoring has two stages: apply() sets frame, sorting, display and search at once
 * but only notes the scroll point and selection, which wait for scrollToSavedPoint() and
 * selectSavedSelection(). windowWillEnterFullScreen() has to run while the window still has its
 * ordinary frame, since state() reports that frame during full screen.
 */
#include "Tessellaray/Source/Browser/TLBrowserWindowStateKeeper.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"

#include <QFileInfo>
#include <QScrollBar>

#include <algorithm>

namespace {

// The browser file whose attributes keep the state; empty without one.
QString stateFilePath(const TLBrowserDocument *browser)
{
    // A URL that is not local gives an empty path, which does not exist either, so callers need
    // only test for an empty result.
    if (!browser || browser->fileURL().isEmpty())
        return {};
    const QString path = browser->fileURL().toLocalFile();
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

TLBrowserWindowStateKeeper::TLBrowserWindowStateKeeper(TLBrowserArrangement &arrangement, TLBrowserDisplay &display,
                                                       Window window)
    : m_arrangement(arrangement), m_display(display), m_window(std::move(window))
{
}

TLBrowserWindowState TLBrowserWindowStateKeeper::state() const
{
    TLBrowserWindowState state;
    const platform::Window *shown = m_window.window();
    const bool inFullScreen = shown && m_window.inFullScreen();
    if (shown) {
        // In full screen the current frame is the screen's. The values noted on entering are used
        // instead, so that a restored window gets its ordinary size and place when it leaves full
        // screen.
        state.topLeft = inFullScreen ? m_savedFullScreenTopLeft : TopLeftOfRect(shown->frame());
        state.contentSize =
            inFullScreen ? m_savedFullScreenSize : shown->contentRectForFrameRect(shown->frame()).size;
    }
    state.thumbSize = m_display.thumbSize();
    state.displayMode = m_display.displayMode();
    state.sortCriterion = m_arrangement.sortCriterion();
    state.sortAscending = m_arrangement.sortAscending();
    state.restoreStates = m_display.restoreWindowStates();
    state.fullScreen = inFullScreen;
    // Stays at 0, 0 when there is no grid, so a scroll point is recorded either way.
    platform::Point scroll;
    if (const TLThumbnailCollectionView *grid = m_display.grid()) {
        scroll.x = grid->horizontalScrollBar()->value();
        scroll.y = grid->verticalScrollBar()->value();
    }
    state.scrollPoint = scroll;
    const platform::IndexSet selection = m_arrangement.itemController()->selectionIndexes();
    if (!selection.isEmpty())
        state.selection = platform::KeyedArchiver::archivedData(QVariant::fromValue(selection));
    // At most one of the two is set. A search text takes precedence, and the controller's filter
    // is stored only when the text is empty.
    const QString searchText = m_arrangement.searchText();
    if (!searchText.isEmpty())
        state.searchText = searchText;
    else if (const std::optional<platform::Predicate> filter = m_arrangement.itemController()->filterPredicate())
        state.filter = filter->toString();
    return state;
}

// The attributes lie beside the file's contents, where encryption of the document does not cover
// them, so an encrypted one gives up its search text and filter here. With both gone,
// writeToFile() also removes a filter attribute saved earlier.
TLBrowserWindowState TLBrowserWindowStateKeeper::stateKeptOutside() const
{
    TLBrowserWindowState outside = state();
    if (const TLBrowserDocument *browser = m_window.document(); browser && browser->encrypted()) {
        outside.searchText.reset();
        outside.filter.reset();
    }
    return outside;
}

// Takes over the values the state holds and leaves the others as they are. The scroll point and
// selection are the exception: a state without them clears those noted before.
void TLBrowserWindowStateKeeper::apply(const TLBrowserWindowState &state)
{
    platform::Window *shown = m_window.window();
    // A window in full screen keeps its frame; size and position are then passed over.
    if (shown && !m_window.inFullScreen()) {
        if (state.contentSize) {
            // The stored size is that of the content, so it is converted to a frame, which adds
            // the window's borders and title bar.
            platform::Rect content = shown->contentRectForFrameRect(shown->frame());
            content.size = *state.contentSize;
            shown->setFrame(shown->frameRectForContentRect(content), true);
        }
        // Follows the resizing and reads the frame again, so the corner is pinned with the new
        // size. In the other order, the resizing could move the corner away from its place.
        if (state.topLeft)
            shown->setFrame(PinRectToTopLeftPoint(*state.topLeft, shown->frame()), true);
    }
    if (state.thumbSize)
        m_display.setThumbSize(*state.thumbSize);
    if (state.displayMode)
        m_display.setDisplayMode(*state.displayMode);
    if (const std::optional<int> criterion = state.sortCriterion) {
        // Only a criterion the sort pop-up offers.
        const auto offered = TLBrowserHeaderViewController::sortCriteria();
        if (std::any_of(offered.cbegin(), offered.cend(), [criterion](const auto &entry) { return entry.first == *criterion; }))
            m_arrangement.setSortCriterion(*criterion);
    }
    // Independent of the criterion: one that is not offered is ignored, but the stored direction
    // still applies.
    if (state.sortAscending)
        m_arrangement.setSortAscending(*state.sortAscending);
    if (state.restoreStates)
        m_display.setRestoreWindowStates(*state.restoreStates);
    // Asked for after the frame is set, so that the frame noted on entering full screen is the
    // restored one. False does not take a window out of full screen.
    if (state.fullScreen)
        m_window.wantFullScreen();
    m_savedScrollPoint = state.scrollPoint;
    m_savedSelection = state.selection;
    // The same precedence as in state(): when a state holds both, the filter is ignored.
    if (state.searchText) {
        m_arrangement.setSearchText(*state.searchText);
    } else if (state.filter) {
        // Only texts of our own form, naming item keys: anything else is dropped (and logged).
        if (const std::optional<platform::Predicate> filter = TLBrowserSorting::storedFilterPredicate(*state.filter))
            m_arrangement.filterWithSearchPredicate(*filter);
    }
}

// Notes the frame's corner and the content size, the same two measures state() takes from an
// ordinary window, so apply() can treat both cases alike.
void TLBrowserWindowStateKeeper::windowWillEnterFullScreen()
{
    if (const platform::Window *shown = m_window.window()) {
        m_savedFullScreenTopLeft = TopLeftOfRect(shown->frame());
        m_savedFullScreenSize = shown->contentRectForFrameRect(shown->frame()).size;
    }
}

// Without a grid the point is kept for a later call. Once used it is dropped, so further calls do
// not pull the user back to it.
void TLBrowserWindowStateKeeper::scrollToSavedPoint()
{
    TLThumbnailCollectionView *grid = m_display.grid();
    if (!m_savedScrollPoint || !grid)
        return;
    // The casts lose nothing for points from state(), which come from whole scroll bar values; a
    // stored 12.7 would become 12.
    grid->scrollToPoint(QPoint(int(m_savedScrollPoint->x), int(m_savedScrollPoint->y)));
    m_savedScrollPoint.reset();
}

// Unlike the scroll point, the saved selection is kept after use, so another call selects it again
// until apply() replaces it.
void TLBrowserWindowStateKeeper::selectSavedSelection()
{
    if (m_savedSelection.isEmpty())
        return;
    // Only an index set is accepted from the archive. The exact type is compared as well, because
    // canConvert() alone would also admit a value of another type with a registered conversion.
    const QVariant indexes = platform::KeyedUnarchiver::unarchivedObject(m_savedSelection, {QStringLiteral("NSIndexSet")});
    if (indexes.canConvert<platform::IndexSet>() && indexes.metaType() == QMetaType::fromType<platform::IndexSet>())
        m_arrangement.itemController()->setSelectionIndexes(indexes.value<platform::IndexSet>());
}

// A window without an existing local file saves nothing and logs nothing. A failed write is only
// logged, so the caller does not learn of it.
void TLBrowserWindowStateKeeper::save() const
{
    const QString path = stateFilePath(m_window.document());
    if (!path.isEmpty() && !TLBrowserWindowState::writeToFile(stateKeptOutside(), path))
        qCWarning(lcBrowser, "%s: the browser's window state could not be kept in the file's attributes",
                  qUtf8Printable(path));
}

// Without a file or a readable state, apply() is not called and the window stays as it is.
void TLBrowserWindowStateKeeper::restore()
{
    const QString path = stateFilePath(m_window.document());
    if (path.isEmpty())
        return;
    if (const std::optional<TLBrowserWindowState> state = TLBrowserWindowState::readFromFile(path))
        apply(*state);
}
