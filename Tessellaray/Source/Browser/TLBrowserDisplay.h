#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Geometry/Rect.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TLBrowserArrangement;
class TLBrowserItem;
class TLBrowserThumbnailProvider;
class TLThumbnailCollectionView;
class TLThumbnailViewSettings;

namespace platform {
class DeadlineTimer;
class Window;
}

// How a browser window's grid shows its items: the display mode (2 file names under the
// pictures, 3 details beside them, others pictures only), the thumbnail size and its commands,
// the theme and whether the items' window states show, the window size that fits the grid, and
// the refresh of cells, and the grid's cells themselves (it is the grid's data source: one cell
// of the display mode's kind for each arranged item). Whatever changes the arrangement's
// selection, the grid shows it before any other listener of the selection hears of it.
//
// Reads the items and the selection from the arrangement and the window from the function it
// is handed (null while there is none). Main thread only.
class TLBrowserDisplay : public QObject, public platform::CollectionViewDataSource
{
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;
    using WindowSource = std::function<platform::Window *()>;

    // A size change reloads the cells this long after the last of a burst.
    static constexpr int reloadItemsDelayMilliseconds = 250;

    TLBrowserDisplay(TLBrowserArrangement &arrangement, WindowSource window, QObject *parent = nullptr);
    ~TLBrowserDisplay() override;

    // The grid takes the display as its data source, the view settings and the cell size at once.
    void setGrid(TLThumbnailCollectionView *grid);
    TLThumbnailCollectionView *grid() const;
    std::shared_ptr<TLThumbnailViewSettings> viewSettings() const { return m_viewSettings; }

    int displayMode() const { return m_displayMode; }
    // Cell sizes depend on the mode: the size is applied again and every cell reloads.
    void setDisplayMode(int mode);
    // The person's choice from the View menu or the toolbar, which new windows start from.
    void chooseDisplayMode(int mode);
    // The kind of grid cell of the display mode.
    QString itemIdentifier() const;

    int thumbSize() const { return m_thumbSize; }
    // 0 gives the ideal size. The cells reload once, a moment after the last of a burst.
    void setThumbSize(int size);
    // The next multiple of 64 up or down within the preferences' bounds, which new windows
    // start from.
    void makeBigger();
    void makeSmaller();
    QSize itemSizeForThumbSize(int thumbSize) const;
    // The largest size at which two rows fit the room the window has on its screen.
    int idealThumbSize() const;
    // The one pending reload after size changes; active while it waits.
    platform::DeadlineTimer *reloadItemsTimer() const { return m_reloadItemsTimer; }

    // The default window size, display mode and thumbnail size of new windows.
    void applyDefaults();
    void applyCurrentTheme();
    // Whether the items' last window states (turns, flips, crop, filter) show.
    bool restoreWindowStates() const;
    void setRestoreWindowStates(bool restore);
    // Flips it, brings every item's thumbnail in line and redraws.
    void toggleRestoreWindowStates();

    // The items of the cells now on screen, in grid order.
    QList<ItemPtr> visibleItems() const;
    // Reloads the cells of the items on screen (all with none) and shows the selection again.
    void reloadItems(const std::optional<QList<ItemPtr>> &items);
    // Fits the window to the grid's ideal size on its screen, its top-left corner kept.
    void sizeWindowToContent();
    // The window's content size as the one new windows start with.
    void rememberWindowSize();

    // The grid's data source.
    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
    // The cells' providers of items no longer in the document go.
    void forgetProvidersOfRemovedItems();

    // The window closes: no reload is left pending, no preference is watched, the grid asks
    // no more.
    void stop();

private:
    platform::Rect availableContentRect() const;
    void applyItemSize();
    void showSelection();
    TLBrowserThumbnailProvider *providerForItem(const ItemPtr &item);

    TLBrowserArrangement &m_arrangement;
    WindowSource m_window;
    QPointer<TLThumbnailCollectionView> m_grid;
    std::shared_ptr<TLThumbnailViewSettings> m_viewSettings;
    platform::DeadlineTimer *m_reloadItemsTimer = nullptr;
    int m_displayMode = 0;
    int m_thumbSize = 0;
    QHash<const TLBrowserItem *, std::shared_ptr<TLBrowserThumbnailProvider>> m_providers;
};
