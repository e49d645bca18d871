#pragma once

#include "Platform/Images/FilterCatalog.h"

#include <QStringList>
#include <QVariantMap>

namespace platform {

// One image filter of the catalogue with the values of its inputs: numbers are held as
// double, vectors as platform::Point. A plain value; copies are independent.
class Filter
{
public:
    Filter() = default;

    // A filter of that name with no values set yet (call setDefaults()); null when the
    // catalogue has no such filter.
    static Filter filterWithName(const QString &name);

    bool isNull() const { return !m_description; }
    QString name() const;
    // "inputImage" first, then the parameters, in the catalogue's order.
    QStringList inputKeys() const;
    // The attributes of one input; null when the filter has no input of that name.
    const FilterInput *input(const QString &key) const;

    // Every number and vector input takes its default.
    void setDefaults();

    // Invalid when the input has no value or is not an input of the filter.
    QVariant value(const QString &key) const;
    // Numbers (of any numeric type, Booleans included) go to number inputs as double, points to
    // vector inputs. A value of another kind, a number that is not finite, a key that names no
    // input, and the image input are refused, leaving the filter as it was.
    bool setValue(const QString &key, const QVariant &value);

    // The value of a number input brought into the range a rendering accepts; the identity (or
    // the default) when the input holds no number.
    double clampedNumber(const QString &key) const;

private:
    const FilterDescription *m_description = nullptr;
    QVariantMap m_values;
};

} // namespace platform
