/*
 * Reads, writes and removes metadata kept in a file's extended attributes, and offers the stored
 * origin and comment under Spotlight's attribute names or as one text of notes. The attribute
 * methods build on metadataForKey, so a missing value reaches them as an empty optional.
 */
#include "Tessellaray/Source/Core/TLMetadata.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcMetadata, "tl.core.metadata")
}

using platform::ExtendedAttributes;

std::optional<QByteArray> TLMetadata::metadataForKey(const QString &key, const QString &path)
{
    if (key.isEmpty() || path.isEmpty())
        return std::nullopt;
    return ExtendedAttributes::read(path, key);
}

bool TLMetadata::setMetadata(const QByteArray &value, const QString &key, const QString &path)
{
    // An empty key or path fails before the file is touched.
    if (key.isEmpty() || path.isEmpty())
        return false;
    ExtendedAttributes::Failure failure = ExtendedAttributes::Failure::None;
    if (ExtendedAttributes::write(path, key, value, &failure))
        return true;
    // Only an oversized value is logged, with its size in bytes; for other failures the caller
    // just gets false.
    if (failure == ExtendedAttributes::Failure::TooLarge)
        qCWarning(lcMetadata, "%s (%lld)", "The data size of the extended attribute is too large.",
                  static_cast<long long>(value.size()));
    return false;
}

bool TLMetadata::removeMetadataForKey(const QString &key, const QString &path)
{
    return !key.isEmpty() && !path.isEmpty() && ExtendedAttributes::remove(path, key);
}

// Joins origin and comment into one text: origin X and comment Y give "Source: X", two carriage
// returns, then Y. With an origin alone the trailing pair is cut off again. If no text results,
// there is no map at all.
std::optional<QVariantMap> TLMetadata::normalizedSpotlightAttributesAtPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> origin = metadataForKey(QStringLiteral("xdg.origin.url"), path);
    const std::optional<QByteArray> comment = metadataForKey(QStringLiteral("xdg.comment"), path);
    QString notes;
    if (origin)
        notes += QStringLiteral("%1: %2\r\r").arg(QCoreApplication::translate("TLMetadata", "Source"),
                                                QString::fromUtf8(*origin));
    if (comment)
        notes += QString::fromUtf8(*comment);
    if (notes.endsWith(QLatin1String("\r\r")))
        notes.chop(2);
    if (notes.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("notes"), notes}};
}

// The origin comes back as a list with one string, the comment as a plain string. An unknown name
// or a missing attribute gives an invalid QVariant.
QVariant TLMetadata::spotlightAttribute(const QString &name, const QString &path)
{
    if (path.isEmpty())
        return {};
    if (name == QLatin1String("kMDItemWhereFroms")) {
        if (const std::optional<QByteArray> origin = metadataForKey(QStringLiteral("xdg.origin.url"), path))
            return QStringList{QString::fromUtf8(*origin)};
    } else if (name == QLatin1String("kMDItemDescription")) {
        if (const std::optional<QByteArray> comment = metadataForKey(QStringLiteral("xdg.comment"), path))
            return QString::fromUtf8(*comment);
    }
    return {};
}
