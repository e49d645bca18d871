#pragma once

#include <QLayout>
#include <QList>

namespace platform {

// Lays its widgets out one after another, top to bottom or leading to trailing, each at its
// preferred length and the full breadth of the layout. Every widget carries a visibility
// priority: when the layout is too short for all of them, it detaches the widgets of the
// lowest priority first (of equal priorities, the later one), until the rest fit; widgets of
// mustHoldPriority are never detached. A detached widget is hidden until there is room again.
//
// Main thread only.
class StackLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int mustHoldPriority = 1000;

    explicit StackLayout(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~StackLayout() override;

    Qt::Orientation orientation() const { return m_orientation; }

    void addWidget(QWidget *widget, int visibilityPriority);
    int visibilityPriority(const QWidget *widget) const;
    void setVisibilityPriority(QWidget *widget, int priority);
    // The widgets the last layout pass left out for want of room, in layout order.
    QList<QWidget *> detachedWidgets() const;
    // The widgets laid out, in order.
    QList<QWidget *> widgets() const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item = nullptr;
        int priority = mustHoldPriority;
        bool detached = false;
    };

    // The item's length along the stack and its breadth across, at the given breadth for
    // vertical stacks (whose rows may wrap text).
    int lengthOf(const QLayoutItem *item, int breadth) const;
    int breadthOf(const QLayoutItem *item) const;
    // The length of each entry at the breadth, 0 for those that `counted` leaves out. Asked
    // once per pass: a row's length may mean laying out its text.
    QList<int> lengthsOf(const QList<bool> &counted, int breadth) const;
    // The entries that fit into `length` given their lengths, dropping the lowest priorities
    // first.
    QList<bool> keptEntries(int length, const QList<int> &lengths) const;
    int totalLength(const QList<bool> &kept, const QList<int> &lengths) const;
    int totalLength(const QList<bool> &kept, int breadth) const;

    Qt::Orientation m_orientation;
    QList<Entry> m_entries;
};

} // namespace platform
