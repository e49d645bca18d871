#pragma once

#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QVariantList>

// The camera settings of a picture: "Camera", from its display rows.
class TLCameraMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "Camera"

    // Null when the rows hold no camera facts.
    static std::shared_ptr<TLCameraMetadataProvider> withProperties(const QVariantList &rows);

    QString kind() const override { return kindName; }
    // False when the rows hold no camera facts; the fields are then as they were.
    bool populateWithProperties(const QVariantList &rows);

    QString aperture() const { return m_aperture; }
    // "Unknown camera" when the picture does not name it.
    QString camera() const { return m_camera; }
    QString date() const { return m_date; }
    QString exposureBias() const { return m_exposureBias; }
    QString exposureProgram() const { return m_exposureProgram; }
    QString exposureProgramDescription() const { return m_exposureProgramDescription; }
    TLScalableImage flash() const { return m_flash; }
    QString flashDescription() const { return m_flashDescription; }
    QString focalLength() const { return m_focalLength; }
    QString isoRating() const { return m_isoRating; }
    QString lens() const { return m_lens; }
    TLScalableImage meteringMode() const { return m_meteringMode; }
    QString meteringModeDescription() const { return m_meteringModeDescription; }
    QString shutterSpeed() const { return m_shutterSpeed; }
    QString whiteBalance() const { return m_whiteBalance; }

private:
    QString m_aperture;
    QString m_camera;
    QString m_date;
    QString m_exposureBias;
    QString m_exposureProgram;
    QString m_exposureProgramDescription;
    TLScalableImage m_flash;
    QString m_flashDescription;
    QString m_focalLength;
    QString m_isoRating;
    QString m_lens;
    TLScalableImage m_meteringMode;
    QString m_meteringModeDescription;
    QString m_shutterSpeed;
    QString m_whiteBalance;
};
