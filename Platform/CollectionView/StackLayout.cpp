/*
 * Stacks items along one axis and hides the least important ones when the length runs out. A pass
 * runs in setGeometry: it settles which entries take part, measures them, lets keptEntries drop
 * some until the rest fit, then shows, hides and places the widgets. The size queries use the same
 * measuring helpers without changing any entry. The detached flag links one pass to the next: it
 * tells a widget hidden here for want of room from one its owner hid, so that the first still
 * competes for space and can come back.
 */
#include "Platform/CollectionView/StackLayout.h"

#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// Widgets that their owner hid take no room; those not yet shown with their window do.
bool hiddenByOwner(const QLayoutItem *item)
{
    const QWidget *widget = item->widget();
    if (!widget)
        return item->isEmpty();
    // Qt also reports a child that was never shown as hidden; the attribute is set only by an
    // explicit show or hide. A widget this layout hid answers true here as well, so the layout
    // pass tests Entry::detached first.
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The widget's preferred size within its minimum and maximum, also while it is hidden (when
// its layout item answers nothing).
QSize preferredSize(const QLayoutItem *item)
{
    const QWidget *widget = item->widget();
    if (!widget)
        return item->sizeHint();
    // A widget without a hint answers -1 by -1, which the first step raises to 0. A hint of 30
    // with a minimum of 40 gives 40.
    return widget->sizeHint()
        .expandedTo(QSize(0, 0))
        .expandedTo(widget->minimumSize())
        .boundedTo(widget->maximumSize());
}

} // namespace

StackLayout::StackLayout(Qt::Orientation orientation, QWidget *parent)
    : QLayout(parent), m_orientation(orientation)
{
    // Unset, spacing and margins would come from the style and leave gaps between the rows.
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}

StackLayout::~StackLayout()
{
    // takeAt gives up ownership, so the item is deleted here; the widget itself is not.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void StackLayout::addWidget(QWidget *widget, int visibilityPriority)
{
    if (!widget)
        return;
    addChildWidget(widget);
    // 0 is kept free as visibilityPriority's answer for a widget that is not in the stack, so the
    // lowest priority is 1. A priority of 5000 becomes 1000.
    m_entries.append({new QWidgetItem(widget), std::clamp(visibilityPriority, 1, mustHoldPriority), false});
    invalidate();
}

int StackLayout::visibilityPriority(const QWidget *widget) const
{
    for (const Entry &entry : m_entries) {
        if (entry.item->widget() == widget)
            return entry.priority;
    }
    return 0;
}

void StackLayout::setVisibilityPriority(QWidget *widget, int priority)
{
    for (Entry &entry : m_entries) {
        if (entry.item->widget() == widget) {
            entry.priority = std::clamp(priority, 1, mustHoldPriority);
            // Only requests a new pass; what is detached changes when setGeometry next runs.
            invalidate();
        }
    }
}

QList<QWidget *> StackLayout::detachedWidgets() const
{
    QList<QWidget *> detached;
    for (const Entry &entry : m_entries) {
        if (entry.detached)
            detached.append(entry.item->widget());
    }
    return detached;
}

QList<QWidget *> StackLayout::widgets() const
{
    QList<QWidget *> all;
    for (const Entry &entry : m_entries)
        all.append(entry.item->widget());
    return all;
}

void StackLayout::addItem(QLayoutItem *item)
{
    // The generic QLayout interface passes no priority, so such an item counts as one that must
    // hold. The layout owns it until takeAt hands it back.
    m_entries.append({item, mustHoldPriority, false});
    invalidate();
}

int StackLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem *StackLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index past the end is
    // normal input.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *StackLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    const Entry entry = m_entries.takeAt(index);
    // A widget this layout hid for want of room goes back as it came.
    if (entry.detached && entry.item->widget())
        entry.item->widget()->show();
    invalidate();
    return entry.item;
}

Qt::Orientations StackLayout::expandingDirections() const
{
    return m_orientation == Qt::Vertical ? Qt::Horizontal : Qt::Orientations();
}

bool StackLayout::hasHeightForWidth() const
{
    return m_orientation == Qt::Vertical;
}

int StackLayout::lengthOf(const QLayoutItem *item, int breadth) const
{
    if (m_orientation == Qt::Horizontal)
        return preferredSize(item).width();
    const QWidget *widget = item->widget();
    // A row that wraps text is measured at the breadth it will really get, as its hint assumes a
    // width of its own. A height of 18 with a minimum of 24 gives 24.
    if (widget && widget->hasHeightForWidth())
        return std::clamp(widget->heightForWidth(breadth), widget->minimumHeight(), widget->maximumHeight());
    return preferredSize(item).height();
}

int StackLayout::breadthOf(const QLayoutItem *item) const
{
    const QSize hint = preferredSize(item);
    return m_orientation == Qt::Vertical ? hint.width() : hint.height();
}

QList<int> StackLayout::lengthsOf(const QList<bool> &counted, int breadth) const
{
    // Indexed like m_entries, as the bool lists are, so entries must not be added or removed while
    // such lists are in use.
    QList<int> lengths(m_entries.size(), 0);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (counted.at(i))
            lengths[i] = lengthOf(m_entries.at(i).item, breadth);
    }
    return lengths;
}

int StackLayout::totalLength(const QList<bool> &kept, const QList<int> &lengths) const
{
    int length = 0;
    int shown = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!kept.at(i))
            continue;
        length += lengths.at(i);
        ++shown;
    }
    // Gaps lie between kept entries only: three rows of 20 with spacing 4 make 60 + 2 * 4 = 68.
    // The max keeps an empty stack from counting -1 gaps.
    return length + std::max(0, shown - 1) * spacing();
}

int StackLayout::totalLength(const QList<bool> &kept, int breadth) const
{
    return totalLength(kept, lengthsOf(kept, breadth));
}

QList<bool> StackLayout::keptEntries(int length, const QList<int> &lengths) const
{
    QList<bool> kept;
    // Starts from all that want room, including those detached earlier, so the choice does not
    // hang on the previous pass.
    for (const Entry &entry : m_entries)
        kept.append(entry.detached || !hiddenByOwner(entry.item));
    // Drops one entry per round and adds up again, since a drop also frees a gap. With length 50,
    // no spacing and rows of 20 with priorities 1000, 5 and 5, the total of 60 is too long; the
    // third row goes and 40 fits.
    while (totalLength(kept, lengths) > length) {
        // The lowest priority goes first; of equal ones the later.
        qsizetype drop = -1;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const int priority = m_entries.at(i).priority;
            if (kept.at(i) && priority < mustHoldPriority &&
                (drop < 0 || priority <= m_entries.at(drop).priority))
                drop = i;
        }
        // Nothing left may be dropped, so the must-hold entries overflow the length. This also
        // ends the loop when the length is negative.
        if (drop < 0)
            break;
        kept[drop] = false;
    }
    return kept;
}

int StackLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QList<bool> all;
    // Detached entries count, so the answer is the height at which all of them would fit again,
    // not the height after dropping.
    for (const Entry &entry : m_entries)
        all.append(entry.detached || !hiddenByOwner(entry.item));
    return totalLength(all, width - margins.left() - margins.right()) + margins.top() + margins.bottom();
}

QSize StackLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int breadth = 0;
    QList<bool> all;
    for (const Entry &entry : m_entries) {
        const bool participates = entry.detached || !hiddenByOwner(entry.item);
        all.append(participates);
        if (participates)
            breadth = std::max(breadth, breadthOf(entry.item));
    }
    // The breadth has to be complete first, because rows in a vertical stack are measured at the
    // breadth of the widest.
    const int length = totalLength(all, breadth);
    const QSize size = m_orientation == Qt::Vertical ? QSize(breadth, length) : QSize(length, breadth);
    return size.grownBy(margins);
}

QSize StackLayout::minimumSize() const
{
    // Only what must hold counts: the rest gives way.
    const QMargins margins = contentsMargins();
    QList<bool> mustHold;
    int breadth = 0;
    for (const Entry &entry : m_entries) {
        const bool holds = entry.priority >= mustHoldPriority && !hiddenByOwner(entry.item);
        mustHold.append(holds);
        if (holds)
            breadth = std::max(breadth, m_orientation == Qt::Vertical ? entry.item->minimumSize().width()
                                                                      : entry.item->minimumSize().height());
    }
    // Entries count at their preferred length, since setGeometry does not squeeze them, while the
    // breadth may go down to the items' minimum.
    const int length = totalLength(mustHold, breadth);
    const QSize size = m_orientation == Qt::Vertical ? QSize(breadth, length) : QSize(length, breadth);
    return size.grownBy(margins);
}

void StackLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool vertical = m_orientation == Qt::Vertical;
    const int breadth = vertical ? area.width() : area.height();
    QList<bool> participating;
    // Settled before the loop below shows or hides anything, as that changes what hiddenByOwner
    // answers.
    for (const Entry &entry : m_entries)
        participating.append(entry.detached || !hiddenByOwner(entry.item));
    const QList<int> lengths = lengthsOf(participating, breadth);
    const QList<bool> kept = keptEntries(vertical ? area.height() : area.width(), lengths);
    int position = vertical ? area.top() : area.left();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        QWidget *widget = entry.item->widget();
        if (!participating.at(i))
            continue;
        if (!kept.at(i)) {
            // With hide() alone the widget would look hidden by its owner and would drop out of
            // later passes for good.
            entry.detached = true;
            if (widget && !widget->isHidden())
                widget->hide();
            continue;
        }
        // A widget given back its room shows again, and so does one added while the stack was
        // on screen, which waits to be shown.
        const bool showing = widget && (entry.detached || widget->isHidden());
        if (showing)
            widget->show();
        entry.detached = false;
        // Shown for the first time, a widget is polished, which may change its length.
        const int length = showing ? lengthOf(entry.item, breadth) : lengths.at(i);
        if (vertical) {
            entry.item->setGeometry(QRect(area.left(), position, area.width(), length));
        } else {
            // In a horizontal stack an item keeps its preferred height, cut to the area, and sits
            // at the top instead of being stretched.
            const int height = std::min(area.height(), breadthOf(entry.item));
            entry.item->setGeometry(QRect(position, area.top(), length, height));
        }
        // Reached only for kept entries, so the others leave no gap.
        position += length + spacing();
    }
}

} // namespace platform
