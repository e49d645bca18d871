#pragma once

#include <QSlider>

// A horizontal slider over a range of real numbers, as the adjustments panel's inputs take
// them. The range is divided into enough integer steps that a drag reaches every value a
// person can tell apart; values set from code are kept exactly, not rounded to a step.
class TLAdjustmentSlider : public QSlider
{
    Q_OBJECT

public:
    static constexpr int Steps = 10000;

    explicit TLAdjustmentSlider(QWidget *parent = nullptr);

    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    // An empty or reversed range holds one value: the minimum.
    void setRange(double minimum, double maximum);

    // The value brought into the range.
    double doubleValue() const { return m_value; }
    // Emits nothing: only the person's moves are edits.
    void setDoubleValue(double value);

Q_SIGNALS:
    // The person moved the slider (drag, click or key).
    void valueEdited(double value);

private:
    int stepForValue(double value) const;

    double m_minimum = 0;
    double m_maximum = 1;
    double m_value = 0;
};
