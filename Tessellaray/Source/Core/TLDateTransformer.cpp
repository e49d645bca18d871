/*
 * Gives long, date-only text for a QDateTime through TLDate; the type must match exactly, so a
 * QDate or a date string yields an empty QVariant.
 */
#include "Tessellaray/Source/Core/TLDateTransformer.h"

#include "Shared/TLDate.h"

#include <QDateTime>

QMetaType TLDateTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}

QVariant TLDateTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QDateTime>())
        return {};
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        return {};
    return TLDate::descriptionWithLongFormatDateOnly(date);
}
