#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QUrl>
#include <QVariantList>

// Where a picture or movie was made: "Location", from its display rows.
class TLLocationMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "Location"

    // Null when the rows hold no location facts.
    static std::shared_ptr<TLLocationMetadataProvider> withProperties(const QVariantList &rows);

    QString kind() const override { return kindName; }
    bool populateWithProperties(const QVariantList &rows);

    QString altitude() const { return m_altitude; }
    QString direction() const { return m_direction; }
    QString location() const { return m_location; }
    // A map search for the place; empty without one.
    QUrl locationURL() const { return m_locationURL; }
    QString speed() const { return m_speed; }

    // Shows the map in the desktop's web browser. False without a place, or when the desktop
    // has nothing that opens it.
    bool openLocationURL() const;

private:
    QString m_altitude;
    QString m_direction;
    QString m_location;
    QUrl m_locationURL;
    QString m_speed;
};
