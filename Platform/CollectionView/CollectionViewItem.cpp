/*
 * Cell state setters that request a redraw only on a real change; the request reaches the owning
 * view by item index, and a cell that has no view or waits for reuse asks for nothing.
 */
#include "Platform/CollectionView/CollectionViewItem.h"

#include "Platform/CollectionView/CollectionView.h"

namespace platform {

CollectionViewItem::~CollectionViewItem() = default;

void CollectionViewItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void CollectionViewItem::setHighlightState(HighlightState state)
{
    if (m_highlightState == state)
        return;
    m_highlightState = state;
    setNeedsDisplay();
}

void CollectionViewItem::setNeedsDisplay()
{
    if (m_collectionView && m_index >= 0)
        m_collectionView->setNeedsDisplayForItem(quint64(m_index));
}

} // namespace platform
