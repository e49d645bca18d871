#include "Tessellaray/Source/Core/TLRating.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <QFile>

#include <unistd.h>

using platform::ExtendedAttributes;

const QString TLRating::attributeName = QStringLiteral("com.tessellaray.Tessellaray.Rating");

qint8 TLRating::ratingForFileAtPath(const QString &path)
{
    const std::optional<QByteArray> value = TLMetadata::metadataForKey(attributeName, path);
    return value ? qint8(TLNumberValue::leadingIntValue(QString::fromUtf8(*value))) : 0;
}

bool TLRating::setRating(int rating, const QString &path)
{
    if (path.isEmpty() || ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return false;
    if (rating != 0)
        return TLMetadata::setMetadata(QByteArray::number(rating), attributeName, path);
    // An unrated file has no attribute: one that was never there is removed already.
    ExtendedAttributes::Failure failure = ExtendedAttributes::Failure::None;
    return ExtendedAttributes::remove(path, attributeName, &failure) || failure == ExtendedAttributes::Failure::Absent;
}
