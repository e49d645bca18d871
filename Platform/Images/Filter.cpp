/*
 * Pairs a pointer to a catalogue entry with a map of input values, and lets the entry decide what
 * the map may hold. Writing checks a value's type and finiteness but not its range;
 * clampedNumber() applies the range on reading, so value() can return a number that a rendering
 * won't use as it stands. A null filter has no inputs, so it refuses every value.
 */
#include "Platform/Images/Filter.h"

#include "Platform/Geometry/Point.h"

#include <algorithm>
#include <cmath>

namespace platform {

Filter Filter::filterWithName(const QString &name)
{
    Filter filter;
    filter.m_description = FilterCatalog::description(name);
    return filter;
}

QString Filter::name() const
{
    return m_description ? QString::fromLatin1(m_description->name) : QString();
}

QStringList Filter::inputKeys() const
{
    QStringList keys;
    if (m_description) {
        for (const FilterInput &input : m_description->inputs)
            keys.append(QLatin1String(input.key));
    }
    return keys;
}

const FilterInput *Filter::input(const QString &key) const
{
    return m_description ? m_description->input(key) : nullptr;
}

void Filter::setDefaults()
{
    if (!m_description)
        return;
    for (const FilterInput &input : m_description->inputs) {
        const QString key = QLatin1String(input.key);
        // Image inputs match neither branch and get no entry.
        if (input.kind == FilterInput::Kind::Number)
            m_values.insert(key, input.defaultValue);
        else if (input.kind == FilterInput::Kind::Vector)
            m_values.insert(key, QVariant::fromValue(Point{input.defaultValue, input.defaultValue}));
    }
}

QVariant Filter::value(const QString &key) const
{
    return m_values.value(key);
}

bool Filter::setValue(const QString &key, const QVariant &value)
{
    const FilterInput *target = input(key);
    if (!target)
        return false;
    if (target->kind == FilterInput::Kind::Vector) {
        // The type must match exactly; nothing is converted to a Point.
        if (value.metaType() != QMetaType::fromType<Point>())
            return false;
        const Point point = value.value<Point>();
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
        m_values.insert(key, value);
        return true;
    }
    if (target->kind != FilterInput::Kind::Number)
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        break;
    default:
        return false;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return false;
    m_values.insert(key, number);
    return true;
}

double Filter::clampedNumber(const QString &key) const
{
    const FilterInput *target = input(key);
    if (!target || target->kind != FilterInput::Kind::Number)
        return 0;
    // An unset input is neutral where it can be: the radius of CIUnsharpMask gives its identity 0,
    // not the default 2.5, while that of CIBloom, with no identity, gives 10.
    const QVariant held = m_values.value(key);
    if (!held.isValid())
        return target->identity.value_or(target->defaultValue);
    // For example, a stored inputPower of 0 comes back as 0.1.
    return std::clamp(held.toDouble(), target->minimum, target->maximum);
}

} // namespace platform
