#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A row of the metadata lists: one value with its label ("name") and display text
// ("property"), a group's title row or the blank row between groups. Rows are plain
// dictionaries so that views, the copy text and stored browser data read them alike.
class TLPropertyRow
{
public:
    TLPropertyRow() = delete;

    inline static const QString key = QStringLiteral("key");
    inline static const QString name = QStringLiteral("name");
    inline static const QString property = QStringLiteral("property");
    inline static const QString value = QStringLiteral("value");
    inline static const QString isTrack = QStringLiteral("isTrack");
    // The name of the blank row between groups: an em dash alone.
    inline static const QString separatorName = QStringLiteral("\u2014");

    // The key of the group of values that belong to no block: its localised title, looked up
    // at every call.
    static QString generalGroupKey();

    // A row without a value when value is invalid.
    static QVariantMap row(const QString &rowKey, const QString &rowName, const QString &text,
                           const QVariant &rawValue = {});
    static QVariantMap headerRow(const QString &title);
    static QVariantMap separatorRow();
    // Rows carry their key as text; a group holds rows (dictionaries) under every key.
    static bool isRow(const QVariant &entry);
};
