#pragma once

#include <QByteArray>
#include <QVariantMap>

// The attributes the metadata extractor prints: one JSON object, keys sorted, dates as ISO 8601
// in UTC, data as base64, everything else as JSON has it.
class TLBrowserMetadataJSON
{
public:
    static QByteArray format(const QVariantMap &attributes);
};
