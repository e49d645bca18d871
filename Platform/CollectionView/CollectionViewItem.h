#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace platform {

class CollectionView;

// One cell of a collection view. The view makes cells by identifier, keeps only those of the
// visible items and gives cells that scroll out of sight to the next items that need one of
// the same identifier, so a cell is made for another object many times over. A cell draws
// itself into its frame; a cell with an embedded widget (view()) has that widget placed over
// its frame on the view's viewport.
//
// Main thread only.
class CollectionViewItem
{
public:
    // How the view is about to change a cell's selection, drawn before the change is made.
    enum class HighlightState { None, ForSelection, ForDeselection, AsDropTarget };

    virtual ~CollectionViewItem();

    QString identifier() const { return m_identifier; }
    CollectionView *collectionView() const { return m_collectionView; }
    // The item shown, or -1 while the cell waits for reuse.
    qint64 index() const { return m_index; }
    // In the view's document coordinates.
    QRect frame() const { return m_frame; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    HighlightState highlightState() const { return m_highlightState; }
    virtual void setHighlightState(HighlightState state);

    // The embedded widget, or none for a cell that only draws.
    virtual QWidget *view() const { return nullptr; }
    // Draws the cell with its frame at `frame` (painter coordinates).
    virtual void draw(QPainter &painter, const QRect &frame) = 0;
    // Called before the cell goes to the reuse pool: drop what refers to the old item.
    virtual void prepareForReuse() {}
    // Asks the view to draw the cell again.
    void setNeedsDisplay();

private:
    friend class CollectionView;

    QString m_identifier;
    CollectionView *m_collectionView = nullptr;
    qint64 m_index = -1;
    QRect m_frame;
    bool m_selected = false;
    HighlightState m_highlightState = HighlightState::None;
};

} // namespace platform
