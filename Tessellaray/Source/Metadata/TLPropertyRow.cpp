/*
 * Builds the plain dictionaries that the metadata lists show, and tells a value row from a group
 * by its text under "key".
 */
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"

#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

QString TLPropertyRow::generalGroupKey()
{
    return TLPropertyFormatter::localized("General Properties");
}

QVariantMap TLPropertyRow::row(const QString &rowKey, const QString &rowName, const QString &text,
                               const QVariant &rawValue)
{
    QVariantMap result{{key, rowKey}, {name, rowName}, {property, text}};
    if (rawValue.isValid())
        result.insert(value, rawValue);
    return result;
}

QVariantMap TLPropertyRow::headerRow(const QString &title)
{
    return {{name, QString()}, {property, title}};
}

QVariantMap TLPropertyRow::separatorRow()
{
    return {{name, separatorName}};
}

bool TLPropertyRow::isRow(const QVariant &entry)
{
    // Title and blank rows carry no key, so they fail this test, as does a group holding a list
    // there.
    return entry.typeId() == QMetaType::QVariantMap && entry.toMap().value(key).typeId() == QMetaType::QString;
}
