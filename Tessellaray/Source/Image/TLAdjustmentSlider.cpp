/*
 * Maps a real range onto the integer steps of the slider and back. A move by the person becomes a
 * value and is emitted, while a value set from code is stored as it is and just positions the
 * handle.
 */
#include "Tessellaray/Source/Image/TLAdjustmentSlider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

TLAdjustmentSlider::TLAdjustmentSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, Steps);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        m_value = m_maximum > m_minimum ? m_minimum + (m_maximum - m_minimum) * step / Steps : m_minimum;
        Q_EMIT valueEdited(m_value);
    });
}

void TLAdjustmentSlider::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    setDoubleValue(m_value);
}

void TLAdjustmentSlider::setDoubleValue(double value)
{
    m_value = std::isfinite(value) ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
    // Unblocked, setValue() would run the constructor's lambda, which replaces the exact value
    // with its rounded step and emits valueEdited.
    const QSignalBlocker blocker(this);
    setValue(stepForValue(m_value));
}

int TLAdjustmentSlider::stepForValue(double value) const
{
    if (!(m_maximum > m_minimum))
        return 0;
    return int(std::lround((value - m_minimum) / (m_maximum - m_minimum) * Steps));
}
