/*
 * Turns a map of attributes into JSON text: each value is converted by its type, lists and maps
 * recursively, and the finished object is then serialized.
 */
#include "TessellarayMDImporter/TLBrowserMetadataJSON.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimeZone>

namespace {

QJsonValue jsonValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // Converting to UTC first makes the text end in Z: 12:00 at +02:00 prints with the time
        // 10:00:00.000Z.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(jsonValue(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), jsonValue(it.value()));
        return object;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

} // namespace

QByteArray TLBrowserMetadataJSON::format(const QVariantMap &attributes)
{
    // A map converts to an object, so toObject() drops nothing, and an empty map prints as an
    // empty object.
    return QJsonDocument(jsonValue(attributes).toObject()).toJson(QJsonDocument::Indented);
}
