#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"

#include <QList>
#include <QSize>

#include <memory>
#include <optional>

class TLLightboxItem;
class TLThumbnailCollectionView;

namespace platform {
class Window;
}

// The lightbox: every open document window (pictures, movies, browsers) as a thumbnail in one
// grid, in the Window menu's order, in a window sized to the screen. Choosing a thumbnail (a
// click, Return or Enter) brings its window to the front; the secondary click offers that
// document's own context menu. The front document window's thumbnail is selected.
//
// While it shows, the lightbox follows the program: a closed document leaves the grid (the
// lightbox closes with the last one), a changed thumbnail is drawn again, and any change of the
// key window, or a sheet beginning, closes it. Items exist only while it shows.
//
// Preference: "SortWindowMenuAlphabetically", read when it shows.
//
// Main thread only.
class TLLightbox : public platform::WindowController,
                   public platform::CollectionViewDataSource,
                   public TLThumbnailCollectionViewDelegate
{
    Q_OBJECT

public:
    // The one lightbox, made on first use.
    static TLLightbox *sharedInstance();
    // Whether the lightbox is on screen; false, without making it, when there is none yet.
    static bool isVisible();
    // Dismisses the lightbox when there is one; none is made.
    static void dismissShared();

    ~TLLightbox() override;

    // Holds the items; its arranged objects are the grid's items, its selection the grid's.
    platform::ArrayController &itemController() { return m_itemController; }
    QList<std::shared_ptr<TLLightboxItem>> arrangedItems() const;
    TLLabelMenuDelegate &labelMenuDelegate() { return m_labelMenuDelegate; }
    TLRatingMenuDelegate &ratingMenuDelegate() { return m_ratingMenuDelegate; }
    // The grid; made with the window.
    TLThumbnailCollectionView *thumbnailView() const;

    // Fills, sizes and shows the lightbox, with the front document window's item selected.
    void showWindow();
    // Hides the lightbox and lets go of its items.
    void close();
    // The person closes the lightbox: it closes, and the front document window takes the
    // keyboard back when the lightbox had it.
    void dismiss();

    // One item per document window, in the Window menu's order.
    void populate();
    // The cell side and the window's size for the items, the window centred on its screen.
    void resize();
    // The thumbnail side for the screen: 352, 320, ... down to 64, the largest that lets three
    // rows fit the screen's height and the grid's columns fit its width.
    int idealThumbSize() const;
    // Columns and rows the window shows for that many items.
    static QSize columnsAndRowsForCount(qint64 count);

    // Draws the cells of those items again (every cell without items), then selects the item
    // of the front document window, its row at the top, or nothing when it has none.
    void reloadItems(const std::optional<QList<TLLightboxItem *>> &items);
    // Brings the selected item's window to the front, which closes the lightbox; when it is at
    // the front already, just closes the lightbox.
    void orderFrontSelectedItem();

    // The grid's data source and delegate.
    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
    bool handleSingleClick(QMouseEvent *event) override;
    bool handleReturnOrEnterKey(QKeyEvent *event) override;
    // With exactly one item selected: the context menu of its document's window, acting on that
    // window; otherwise none.
    QMenu *menu() override;
    void didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;
    void didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;

    // The window closed, however it was closed: the lightbox lets go as close() does.
    void windowDidClose() override;

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    TLLightbox();

    void startObserving();
    void stopObserving();
    void tearDown();
    void windowClosing(QObject *window);
    bool isShown() const;
    int verticalScrollerWidth() const;

    platform::ArrayController m_itemController;
    TLLabelMenuDelegate m_labelMenuDelegate;
    TLRatingMenuDelegate m_ratingMenuDelegate;
    TLThumbnailCollectionView *m_thumbnailView = nullptr;
    bool m_syncingSelection = false;
    bool m_observing = false;
};
