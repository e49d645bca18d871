/*
 * Passes values to platform::PropertyList's writer and reader, one static method for each
 * direction, and logs the error text when either one fails.
 */
#include "Tessellaray/Source/Core/TLSerializer.h"

#include "Platform/Values/PropertyList.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSerializer, "tl.core.serializer")
} // namespace

QByteArray TLSerializer::dataFromPropertyList(const QVariant &propertyList)
{
    if (!propertyList.isValid())
        return {};
    QString error;
    const QByteArray data = platform::PropertyList::write(propertyList, platform::PropertyList::Format::Binary, &error);
    // Empty output is taken as failure and becomes a null array, which propertyListFromData()
    // answers with an invalid value and no log line.
    if (data.isEmpty()) {
        qCWarning(lcSerializer, "%s", qUtf8Printable(error));
        return {};
    }
    return data;
}

QVariant TLSerializer::propertyListFromData(const QByteArray &data)
{
    if (data.isNull())
        return {};
    QString error;
    const QVariant propertyList = platform::PropertyList::read(data, &error);
    if (!propertyList.isValid())
        qCWarning(lcSerializer, "%s", qUtf8Printable(error));
    return propertyList;
}
