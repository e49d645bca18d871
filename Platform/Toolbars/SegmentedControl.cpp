/*
 * Keeps two parallel lists, one of tool buttons and one of tags and menus, indexed by segment
 * number. Label, image, enabled state and selection live in the buttons themselves, and
 * updateCheckable() decides from the tracking mode and the menus which buttons can hold a
 * selection. A click goes through buttonClicked(), which settles the selection before it emits
 * segmentClicked(). For a segment out of range the getters return an empty value and the setters
 * do nothing.
 */
#include "Platform/Toolbars/SegmentedControl.h"

#include "Platform/Menus/Menu.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <utility>

namespace platform {

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::setSegmentCount(int count)
{
    count = std::max(0, count);
    // Segments go from the end, so the numbers captured by the remaining buttons' click handlers
    // stay right. Both lists must shrink and grow together.
    while (m_buttons.size() > count) {
        delete m_buttons.takeLast();
        m_segments.removeLast();
    }
    while (m_buttons.size() < count) {
        auto *button = new QToolButton(this);
        // Read before the append, so it equals the index the new button is about to get.
        const int segment = int(m_buttons.size());
        button->setObjectName(QStringLiteral("segment%1").arg(segment));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, segment] { buttonClicked(segment); });
        m_layout->addWidget(button);
        m_buttons.append(button);
        m_segments.append(Segment());
    }
    updateCheckable();
}

void SegmentedControl::setTrackingMode(TrackingMode mode)
{
    m_trackingMode = mode;
    updateCheckable();
}

void SegmentedControl::updateCheckable()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *button = m_buttons.at(i);
        const bool checkable = m_trackingMode != TrackingMode::Momentary && !m_segments.at(i).menu;
        // setChecked() does nothing on a button that is not checkable, so the selection is cleared
        // before the flag.
        if (!checkable)
            button->setChecked(false);
        button->setCheckable(checkable);
    }
}

QString SegmentedControl::labelForSegment(int segment) const
{
    return valid(segment) ? m_buttons.at(segment)->text() : QString();
}

void SegmentedControl::setLabel(const QString &label, int segment)
{
    if (valid(segment))
        m_buttons.at(segment)->setText(label);
}

QIcon SegmentedControl::imageForSegment(int segment) const
{
    return valid(segment) ? m_buttons.at(segment)->icon() : QIcon();
}

void SegmentedControl::setImage(const QIcon &image, int segment)
{
    if (valid(segment))
        m_buttons.at(segment)->setIcon(image);
}

int SegmentedControl::tagForSegment(int segment) const
{
    return valid(segment) ? m_segments.at(segment).tag : 0;
}

void SegmentedControl::setTag(int tag, int segment)
{
    if (valid(segment))
        m_segments[segment].tag = tag;
}

Menu *SegmentedControl::menuForSegment(int segment) const
{
    // The QPointer reads as null once the menu has been destroyed by its owner.
    return valid(segment) ? m_segments.at(segment).menu.data() : nullptr;
}

void SegmentedControl::setMenu(Menu *menu, int segment)
{
    if (!valid(segment))
        return;
    m_segments[segment].menu = menu;
    QToolButton *button = m_buttons.at(segment);
    button->setMenu(menu);
    // InstantPopup opens the menu on a press. The segment can then hold no selection, which
    // updateCheckable() enforces; removing the menu makes it selectable again, unless the control
    // is momentary.
    button->setPopupMode(menu ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    updateCheckable();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return valid(segment) && m_buttons.at(segment)->isEnabled();
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (valid(segment))
        m_buttons.at(segment)->setEnabled(enabled);
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    return valid(segment) && m_buttons.at(segment)->isChecked();
}

void SegmentedControl::setSelected(bool selected, int segment)
{
    // Momentary segments and those with a menu are not checkable. Leaving here also keeps such a
    // call from clearing the other segments in SelectOne.
    if (!valid(segment) || !m_buttons.at(segment)->isCheckable())
        return;
    // Only selecting clears the others; deselecting the current segment leaves a SelectOne control
    // with no selection.
    if (selected && m_trackingMode == TrackingMode::SelectOne) {
        for (QToolButton *other : std::as_const(m_buttons))
            other->setChecked(false);
    }
    m_buttons.at(segment)->setChecked(selected);
}

int SegmentedControl::selectedSegment() const
{
    if (m_trackingMode == TrackingMode::Momentary)
        return m_clickedSegment;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

QToolButton *SegmentedControl::buttonForSegment(int segment) const
{
    return valid(segment) ? m_buttons.at(segment) : nullptr;
}

void SegmentedControl::buttonClicked(int segment)
{
    // A segment with a menu acts through that menu, so its click is not announced.
    if (m_segments.at(segment).menu)
        return;
    // The click already toggled the button; one-of-many keeps exactly the clicked one on.
    if (m_trackingMode == TrackingMode::SelectOne)
        setSelected(true, segment);
    // Whoever hears of the click asks which segment it was.
    const int previous = std::exchange(m_clickedSegment, segment);
    // With segment 2 clicked, a momentary control reports 2 to the slots and -1 once they return.
    // Putting back the previous value lets a click made from inside a slot unwind in order.
    Q_EMIT segmentClicked(segment);
    m_clickedSegment = previous;
}

} // namespace platform
