#pragma once

#include "Platform/CollectionView/CollectionViewLayout.h"
#include "Platform/CollectionView/CollectionViewSelection.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class CollectionView;
class CollectionViewItem;

// Where a collection view's items come from.
class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource();
    virtual quint64 numberOfItems(CollectionView &view) = 0;
    // A cell for the item, made with view.makeItem() and set up to show it.
    virtual CollectionViewItem *itemForIndex(CollectionView &view, quint64 index) = 0;
};

// A grid of one section of items that lays out and draws its cells itself. Only the items
// on screen have cells; scrolling hands the cells of items that leave the screen to the items
// that come in, so neither layout nor drawing ever touches an item out of sight, whatever the
// item count. The selection with its anchor and keyboard rules is a CollectionViewSelection.
//
// Keys and clicks go to the responder operations below (moveUp() ...), which subclasses
// override as responders do. Document coordinates have their origin at the top-left.
//
// Main thread only.
class CollectionView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ScrollPosition { None, NearestHorizontalEdge };
    using ItemFactory = std::function<std::unique_ptr<CollectionViewItem>()>;

    explicit CollectionView(QWidget *parent = nullptr);
    ~CollectionView() override;

    // Cells are made by identifier; the table says how.
    void registerItemFactory(const QString &identifier, ItemFactory factory);
    // A cell for the item: one waiting for reuse when there is one, else a new one. Null for
    // an identifier nobody registered.
    CollectionViewItem *makeItem(const QString &identifier, quint64 index);

    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource *dataSource);
    const CollectionViewLayout &collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(const CollectionViewLayout &layout);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    quint64 numberOfItems() const { return m_count; }
    // Asks the data source again for the count and for every visible cell; a selection beyond
    // the new count is dropped.
    void reloadData();
    // Asks the data source again for the cells of those items that are on screen.
    void reloadItems(const IndexSet &indexes);

    const CollectionViewSelection &selection() const { return m_selection; }
    CollectionViewSelection &selection() { return m_selection; }
    bool allowsMultipleSelection() const { return m_selection.allowsMultipleSelection(); }
    void setAllowsMultipleSelection(bool allows) { m_selection.setAllowsMultipleSelection(allows); }
    // Shows a change the selection model made (cells redrawn, the target scrolled into view)
    // and tells selectionDidChange().
    void applySelectionChange(const SelectionChange &change,
                              ScrollPosition position = ScrollPosition::NearestHorizontalEdge);

    // The cell of a visible item; null for an item out of sight.
    CollectionViewItem *itemAtIndex(quint64 index) const;
    QList<quint64> indexesForVisibleItems() const;
    // Cells in existence, visible or waiting for reuse.
    int numberOfCells() const;
    // The item under a point of the viewport; -1 beside every item.
    qint64 indexAtPoint(QPoint viewportPoint) const;
    QRect frameForItem(quint64 index) const;
    QRect visibleRect() const;
    QSize documentSize() const;
    // Scrolls so the visible area starts at the point (kept within the document).
    void scrollToPoint(QPoint documentPoint);
    void scrollToItem(quint64 index, ScrollPosition position = ScrollPosition::NearestHorizontalEdge);
    void setNeedsDisplayForItem(quint64 index);

    // Hides the pointer until the mouse moves, when it is over the view.
    void obscureCursor();
    bool isCursorObscured() const { return m_cursorObscured; }

    // Responder operations.
    virtual void moveUp();
    virtual void moveDown();
    virtual void moveLeft();
    virtual void moveRight();
    virtual void moveUpAndModifySelection();
    virtual void moveDownAndModifySelection();
    virtual void moveLeftAndModifySelection();
    virtual void moveRightAndModifySelection();
    virtual void scrollPageUp();
    virtual void scrollPageDown();
    virtual void scrollToBeginningOfDocument();
    virtual void scrollToEndOfDocument();
    virtual void deleteBackward() {}

protected:
    // After every selection change made through applySelectionChange().
    virtual void selectionDidChange(const SelectionChange &change);

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void showSelectedItems();
    // Gives cells to the items on screen and takes them from the items that left it.
    void layoutVisibleItems();
    void recycle(std::unique_ptr<CollectionViewItem> item);
    void recycleAll();
    QRect viewportRectForItem(quint64 index) const;

    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewLayout m_layout;
    CollectionViewSelection m_selection;
    QColor m_backgroundColor;
    quint64 m_count = 0;
    QHash<QString, ItemFactory> m_factories;
    std::map<quint64, std::unique_ptr<CollectionViewItem>> m_visible;
    std::map<QString, std::vector<std::unique_ptr<CollectionViewItem>>> m_reusable;
    // Cells made or reused during one layout pass, before they are placed.
    std::map<quint64, std::unique_ptr<CollectionViewItem>> m_made;
    bool m_cursorObscured = false;
};

} // namespace platform
