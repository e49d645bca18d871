// A browser window's look: cell sizes and the size commands, the defaults it starts from, the
// theme, the window-state ribbons, the window size that fits the grid and the refresh of cells.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Time/DeadlineTimer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplaySize.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QCollator>
#include <QSet>

namespace {

// One value shared by all browser windows, returned by reference so that callers can write it. -1
// means that the slider is not resting on a snap size.
int &snapState()
{
    static int state = -1;
    return state;
}

// Written by the size commands and the slider and read by applyDefaults, so a browser starts from
// the size chosen last in any window.
const QString thumbnailSizePreference = QStringLiteral("DefaultBrowserThumbnailSize");

} // namespace

QSize TLBrowserController::itemSizeForThumbSize(int size) const
{
    return TLBrowserDisplaySize::itemSizeForThumbSize(size, m_displayMode);
}

// The mode has to be stored first, because setThumbSize computes the cell size from m_displayMode.
// The reload is done at once here, without waiting for the timer that setThumbSize starts.
void TLBrowserController::setDisplayMode(int mode)
{
    m_displayMode = mode;
    if (m_viewSettings)
        m_viewSettings->setDisplayMode(mode);
    setThumbSize(m_thumbSize);
    reloadItems(std::nullopt);
}

void TLBrowserController::setItemSize()
{
    if (!m_thumbnailView)
        return;
    // The layout is taken out, altered and set back as a whole, which keeps its insets and spacing
    // as they were.
    platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
    layout.setItemSize(itemSizeForThumbSize(m_thumbSize));
    m_thumbnailView->setCollectionViewLayout(layout);
}

void TLBrowserController::setThumbSize(int size)
{
    // Zero asks for the ideal size for the screen. The resolved number is what gets stored, so
    // later steps up or down start from a real size.
    m_thumbSize = size == 0 ? idealThumbSize() : size;
    setItemSize();
    // Sizes come in bursts (a slider dragged, the keys held): one reload after the last.
    m_reloadItemsTimer->start(std::chrono::milliseconds(reloadItemsDelayMilliseconds));
}

void TLBrowserController::reloadItemsAfterDelay()
{
    reloadItems(std::nullopt);
}

// Without a loaded window the result is an empty rectangle, and the callers see a height and width
// of zero.
platform::Rect TLBrowserController::availableContentRect() const
{
    if (!isWindowLoaded())
        return {};
    const platform::Window *shown = window();
    return TLDocumentController::sharedDocumentController()->availableContentSpaceOnScreen(shown->screen(), shown);
}

// The grid's top inset is taken off the usable height before the size is chosen: 900 available
// with an inset of 20 leaves 880. Before the grid exists, the full height and a line spacing of 0
// are used.
int TLBrowserController::idealThumbSize() const
{
    double height = availableContentRect().size.height;
    if (m_thumbnailView) {
        height -= m_thumbnailView->collectionViewLayout().sectionInset().top();
        return TLBrowserDisplaySize::idealThumbSize(height, m_displayMode,
                                                    m_thumbnailView->collectionViewLayout().minimumLineSpacing());
    }
    return TLBrowserDisplaySize::idealThumbSize(height, m_displayMode, 0);
}

void TLBrowserController::makeBigger(QObject *)
{
    setThumbSize(TLBrowserDisplaySize::biggerSize(
        m_thumbSize, TLPreferences::intForKey(QStringLiteral("ThumbnailDisplaySizeMaximum"))));
    // Saves m_thumbSize after the change, so the preference holds the size in effect, already held
    // to the maximum passed above.
    TLPreferences::setInt(m_thumbSize, thumbnailSizePreference);
}

void TLBrowserController::makeSmaller(QObject *)
{
    setThumbSize(TLBrowserDisplaySize::smallerSize(
        m_thumbSize, TLPreferences::intForKey(QStringLiteral("ThumbnailDisplaySizeMinimum"))));
    TLPreferences::setInt(m_thumbSize, thumbnailSizePreference);
}

int TLBrowserController::sliderSnapState()
{
    return snapState();
}

void TLBrowserController::setSliderSnapState(int state)
{
    snapState() = state;
}

// A snap replaces the slider's value. If 130 snaps to 128, the snap state, the cells and the
// preference all get 128; if it does not snap, the state becomes -1 and 130 is used.
void TLBrowserController::thumbSizeSliderChangedValue(int value)
{
    // Linux has no haptic feedback to play on a snap: the snapping alone stays.
    const std::optional<qint32> snapped = TLBrowserDisplaySize::snappedSliderSize(value);
    if (snapped)
        snapState() = *snapped;
    else
        snapState() = -1;
    setThumbSize(snapped.value_or(value));
    TLPreferences::setInt(m_thumbSize, thumbnailSizePreference);
}

void TLBrowserController::applyDefaults()
{
    const QString storedSize = TLPreferences::objectForKey(QStringLiteral("DefaultBrowserWindowSize")).toString();
    if (!storedSize.isEmpty() && isWindowLoaded()) {
        platform::Window *shown = window();
        // The stored size is that of the content, not of the frame. The frame is converted to its
        // content rectangle, given the new size and converted back, so the title bar and borders
        // are added on top.
        platform::Rect content = shown->contentRectForFrameRect(shown->frame());
        content.size = platform::sizeFromString(storedSize);
        shown->setFrame(shown->frameRectForContentRect(content), true);
    }
    // The mode comes before the size, so that the stored size is turned into cells under the right
    // mode.
    setDisplayMode(TLPreferences::intForKey(QStringLiteral("DefaultBrowserDisplayMode")));
    setThumbSize(TLPreferences::intForKey(thumbnailSizePreference));
    m_arrangement->setSortCriterion(TLPreferences::intForKey(QStringLiteral("DefaultBrowserSortCriterion")));
    m_arrangement->setSortAscending(TLPreferences::boolForKey(QStringLiteral("DefaultBrowserSortAscending")));
}

void TLBrowserController::applyCurrentTheme()
{
    if (!m_viewSettings)
        return;
    m_viewSettings->applyTheme(TLThumbnailViewSettings::themeForCurrentAppearance());
    // The ribbons are taken from the preference here, whereas toggleRestoreWindowStates flips them
    // in the view settings without writing the preference.
    m_viewSettings->setDrawRibbons(TLPreferences::boolForKey(QStringLiteral("SaveRecentItemsState")));
    if (m_thumbnailView)
        m_thumbnailView->setViewSettings(m_viewSettings);
}

void TLBrowserController::toggleRestoreWindowStates(QObject *)
{
    if (!m_viewSettings)
        return;
    m_viewSettings->setDrawRibbons(!m_viewSettings->drawRibbons());
    // Asked after the ribbons have been flipped. The thumbnails are brought in line before the
    // reload, which would otherwise draw them in their former state.
    const bool restore = restoreWindowStates();
    for (const TLBrowserItemPtr &item : items())
        item->syncThumbnailWithWindowState(restore);
    reloadItems(std::nullopt);
}

// Measures what surrounds the grid, takes it off the available space, asks the grid for its ideal
// size and adds it again. With content of 1000 by 800 and a grid of 980 by 740, the surroundings
// are 20 by 60; available space of 1600 by 1000 leaves the grid 1580 by 940, and an ideal grid of
// 1200 by 700 gives content of 1220 by 760.
void TLBrowserController::sizeWindowToContent()
{
    if (!isWindowLoaded() || !m_thumbnailView)
        return;
    platform::Window *shown = window();
    const platform::Rect available = availableContentRect();
    // The grid's ideal bounds leave out what the window shows around it (header, toolbar).
    const platform::Rect content = shown->contentRectForFrameRect(shown->frame());
    const QSize gridSize = m_thumbnailView->size();
    // Held at zero, so a grid larger than the content never widens the space offered to it.
    const double extraWidth = std::max(0.0, content.size.width - gridSize.width());
    const double extraHeight = std::max(0.0, content.size.height - gridSize.height());
    platform::Rect gridFrame = available;
    gridFrame.size.width = std::max(0.0, gridFrame.size.width - extraWidth);
    gridFrame.size.height = std::max(0.0, gridFrame.size.height - extraHeight);
    platform::Rect ideal = m_thumbnailView->idealBoundsForFrame(gridFrame);
    ideal.size.width += extraWidth;
    ideal.size.height += extraHeight;
    const platform::Rect frame = shown->frameRectForContentRect(ideal);
    shown->setFrame(PinRectToTopLeft(frame, shown->frame()), true);
}

// Computes a frame without applying it. An empty rectangle is returned while there is no loaded
// window or no grid.
platform::Rect TLBrowserController::windowWillUseStandardFrame() const
{
    if (!isWindowLoaded() || !m_thumbnailView)
        return {};
    const platform::Window *shown = window();
    const platform::Rect ideal = m_thumbnailView->idealBoundsForFrame(availableContentRect());
    platform::Rect frame = shown->frameRectForContentRect(ideal);
    const QSize minimum = shown->minimumSize();
    // Raised to the minimum before the frame is placed, since the placing depends on the final
    // size: an ideal width of 300 with a minimum of 480 becomes 480.
    frame.size.width = std::max(frame.size.width, double(minimum.width()));
    frame.size.height = std::max(frame.size.height, double(minimum.height()));
    frame = PinRectToTopLeft(frame, shown->frame());
    return TLDocumentController::sharedDocumentController()->nudgeFrame(frame, shown->screen());
}

// No value reloads the whole grid, a list reloads the visible cells of those items, and an empty
// list reloads no cell. In all three cases the selection is then copied from the item controller
// to the grid.
void TLBrowserController::reloadItems(const std::optional<QList<TLBrowserItemPtr>> &changed)
{
    if (!m_thumbnailView)
        return;
    if (!changed) {
        m_thumbnailView->reloadData();
    } else if (!changed->isEmpty()) {
        // Items are matched by identity, through their addresses; the list passed in keeps them
        // alive meanwhile.
        QSet<const TLBrowserItem *> wanted;
        for (const TLBrowserItemPtr &item : *changed)
            wanted.insert(item.get());
        const QList<TLBrowserItemPtr> arranged = arrangedItems();
        platform::IndexSet indexes;
        for (const quint64 index : m_thumbnailView->indexesForVisibleItems()) {
            // The grid may still report indexes from before the arrangement shrank, so those past
            // its end are skipped. With cells 10 to 14 visible and changed items at 3 and 12, just
            // 12 is reloaded.
            if (index < quint64(arranged.size()) && wanted.contains(arranged.at(qsizetype(index)).get()))
                indexes.addIndex(index);
        }
        if (!indexes.isEmpty())
            m_thumbnailView->reloadItems(indexes);
    }
    // Straight into the grid's selection model: the grid's own changes are what it reports back.
    platform::CollectionViewSelection &selection = m_thumbnailView->selection();
    selection.deselectAll();
    selection.selectItems(m_itemController->selectionIndexes());
    m_thumbnailView->viewport()->update();
}

QStringList TLBrowserController::volumes() const
{
    // The selection decides; without one, all arranged items count.
    QList<TLBrowserItemPtr> source = selectedItems();
    if (source.isEmpty())
        source = arrangedItems();
    QSet<QString> names;
    for (const TLBrowserItemPtr &item : source) {
        const QString name = item->volumeName();
        if (!name.isEmpty())
            names.insert(name);
    }
    QStringList sortedNames(names.cbegin(), names.cend());
    QCollator collator;
    // Numbers inside names compare by value, so "Disk 2" comes before "Disk 10".
    collator.setNumericMode(true);
    std::sort(sortedNames.begin(), sortedNames.end(), collator);
    return sortedNames;
}
