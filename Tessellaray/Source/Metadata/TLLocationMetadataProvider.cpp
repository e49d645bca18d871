/*
 * Display rows are reduced to a map of named values by TLMetadataSummaries and copied into the
 * provider's fields; the factory gives the provider out only if that map held something.
 */
#include "Tessellaray/Source/Metadata/TLLocationMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"

#include <QDesktopServices>

const QString TLLocationMetadataProvider::kindName = QStringLiteral("Location");

std::shared_ptr<TLLocationMetadataProvider> TLLocationMetadataProvider::withProperties(const QVariantList &rows)
{
    auto provider = std::make_shared<TLLocationMetadataProvider>();
    return provider->populateWithProperties(rows) ? provider : nullptr;
}

bool TLLocationMetadataProvider::populateWithProperties(const QVariantList &rows)
{
    const QVariantMap location = TLMetadataSummaries::locationMetadataFromProperties(rows);
    // Leaving before the first assignment keeps the values of an earlier successful call.
    if (location.isEmpty())
        return false;
    // A missing key reads as an empty string or URL, so a partly filled map still counts as
    // success.
    m_altitude = location.value(QStringLiteral("altitude")).toString();
    m_direction = location.value(QStringLiteral("direction")).toString();
    m_location = location.value(QStringLiteral("location")).toString();
    m_locationURL = location.value(QStringLiteral("locationURL")).toUrl();
    m_speed = location.value(QStringLiteral("speed")).toString();
    return true;
}

bool TLLocationMetadataProvider::openLocationURL() const
{
    return m_locationURL.isValid() && QDesktopServices::openUrl(m_locationURL);
}
