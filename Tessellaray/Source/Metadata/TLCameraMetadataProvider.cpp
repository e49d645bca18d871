/*
 * Turns the display rows of a picture into separate camera texts and two images.
 * TLMetadataSummaries gathers the facts into one map, and the provider copies them into its fields
 * by key.
 */
#include "Tessellaray/Source/Metadata/TLCameraMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

const QString TLCameraMetadataProvider::kindName = QStringLiteral("Camera");

std::shared_ptr<TLCameraMetadataProvider> TLCameraMetadataProvider::withProperties(const QVariantList &rows)
{
    auto provider = std::make_shared<TLCameraMetadataProvider>();
    // A provider that found no facts is discarded here, so callers test the pointer instead of
    // looking at the fields.
    return provider->populateWithProperties(rows) ? provider : nullptr;
}

bool TLCameraMetadataProvider::populateWithProperties(const QVariantList &rows)
{
    const QVariantMap camera = TLMetadataSummaries::cameraMetadataFromProperties(rows);
    if (camera.isEmpty())
        return false;
    // A missing key reads as a null string, so filling the provider a second time also clears
    // texts that the new rows lack.
    const auto text = [&camera](const char *key) { return camera.value(QLatin1String(key)).toString(); };
    m_aperture = text("aperture");
    // The test is for the key, not for the text: a camera entry that is present but empty stays
    // empty.
    m_camera = camera.contains(QStringLiteral("camera")) ? text("camera") : TLPropertyFormatter::localized("Unknown camera");
    m_date = text("date");
    m_exposureBias = text("exposureBias");
    m_exposureProgram = text("exposureProgram");
    m_exposureProgramDescription = text("exposureProgramDescription");
    m_flash = camera.value(QStringLiteral("flash")).value<TLScalableImage>();
    m_flashDescription = text("flashDescription");
    m_focalLength = text("focalLength");
    m_isoRating = text("isoRating");
    m_lens = text("lens");
    m_meteringMode = camera.value(QStringLiteral("meteringMode")).value<TLScalableImage>();
    m_meteringModeDescription = text("meteringModeDescription");
    m_shutterSpeed = text("shutterSpeed");
    m_whiteBalance = text("whiteBalance");
    return true;
}
