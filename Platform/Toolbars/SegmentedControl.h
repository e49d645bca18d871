#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace platform {

class Menu;

// A row of segments drawn as one control: grouped tool buttons, each with its own label or
// image, tag, selection and optional menu (a segment with a menu opens it when pressed).
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    enum class TrackingMode { SelectOne, SelectAny, Momentary };

    explicit SegmentedControl(QWidget *parent = nullptr);
    ~SegmentedControl() override;

    int segmentCount() const { return int(m_buttons.size()); }
    void setSegmentCount(int count);

    TrackingMode trackingMode() const { return m_trackingMode; }
    void setTrackingMode(TrackingMode mode);

    QString labelForSegment(int segment) const;
    void setLabel(const QString &label, int segment);
    QIcon imageForSegment(int segment) const;
    void setImage(const QIcon &image, int segment);
    int tagForSegment(int segment) const;
    void setTag(int tag, int segment);
    // The menu stays the caller's.
    Menu *menuForSegment(int segment) const;
    void setMenu(Menu *menu, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    bool isSelectedForSegment(int segment) const;
    void setSelected(bool selected, int segment);
    // The first selected segment, or -1. A momentary control has its clicked segment selected
    // while it announces the click, and none otherwise.
    int selectedSegment() const;

    QToolButton *buttonForSegment(int segment) const;

Q_SIGNALS:
    // A segment without a menu was clicked; its selection is already updated.
    void segmentClicked(int segment);

private:
    struct Segment
    {
        int tag = 0;
        QPointer<Menu> menu;
    };

    bool valid(int segment) const { return segment >= 0 && segment < m_buttons.size(); }
    void updateCheckable();
    void buttonClicked(int segment);

    QHBoxLayout *m_layout = nullptr;
    QList<QToolButton *> m_buttons;
    QList<Segment> m_segments;
    TrackingMode m_trackingMode = TrackingMode::SelectOne;
    int m_clickedSegment = -1;
};

} // namespace platform
