#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Geometry/Rect.h"

#include <memory>

class TLThumbnailCollectionViewDelegate;
class TLThumbnailViewSettings;

// The grid of every thumbnail view: browser windows, the Recent Items panel, movie chapters,
// the lightbox and the folder popover. On top of the collection view's arrow-key rules it
// hands clicks, double clicks, Return, Enter, Delete and the context menu to its delegate,
// hides the pointer while the keyboard is at work, and works out the window size that shows
// its items in a near-square arrangement. Cells read their colours from its view settings.
//
// Main thread only.
class TLThumbnailCollectionView : public platform::CollectionView
{
    Q_OBJECT

public:
    // The cell kinds; the owners register them with registerItemFactory().
    static const QString imageItemIdentifier;    // "ThumbnailImageItem"
    static const QString filenameItemIdentifier; // "ThumbnailFilenameItem"
    static const QString metadataItemIdentifier; // "ThumbnailMetadataItem"

    explicit TLThumbnailCollectionView(QWidget *parent = nullptr);
    ~TLThumbnailCollectionView() override;

    std::shared_ptr<TLThumbnailViewSettings> viewSettings() const { return m_viewSettings; }
    // Also paints the grid's background in the settings' background colour.
    void setViewSettings(std::shared_ptr<TLThumbnailViewSettings> settings);
    TLThumbnailCollectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLThumbnailCollectionViewDelegate *delegate) { m_delegate = delegate; }

    std::optional<quint64> selectionAnchor() const { return selection().anchor(); }
    void setSelectionAnchor(std::optional<quint64> anchor) { selection().setAnchor(anchor); }
    // With exactly one item selected, it becomes the anchor.
    void updateSelectionAnchor() { selection().updateAnchor(); }
    QList<quint64> sortedSelectionIndexPaths() const;
    std::optional<quint64> firstSelectedItem() const { return selection().firstSelected(); }
    std::optional<quint64> lastSelectedItem() const { return selection().lastSelected(); }

    void selectFirstItem();
    void selectLastItem();
    // The item under a point of the viewport alone becomes the selection, unless it is selected
    // already or there is none.
    void selectItemAtPoint(QPoint viewportPoint);
    void selectRange(quint64 from, quint64 to);

    // The rectangle at (0, 0) that shows the items in a near-square arrangement within the
    // frame; never smaller than one item.
    platform::Rect idealBoundsForFrame(const platform::Rect &frame) const;

    void moveUp() override;
    void moveDown() override;
    void moveLeft() override;
    void moveRight() override;
    void moveUpAndModifySelection() override;
    void moveDownAndModifySelection() override;
    void moveLeftAndModifySelection() override;
    void moveRightAndModifySelection() override;
    void scrollPageUp() override;
    void scrollPageDown() override;
    void scrollToBeginningOfDocument() override;
    void scrollToEndOfDocument() override;
    void deleteBackward() override;

protected:
    void selectionDidChange(const platform::SelectionChange &change) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Tool tips are the cells' own.
    bool viewportEvent(QEvent *event) override;

private:
    // Shift-Up and Shift-Down bring the selection back into view when none of it is wholly
    // visible.
    void scrollSelectionIntoView();

    std::shared_ptr<TLThumbnailViewSettings> m_viewSettings;
    TLThumbnailCollectionViewDelegate *m_delegate = nullptr;
    int m_pressClickCount = 0;
};
