#pragma once

#include "Shared/TLImageExtensions.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The facts of one kind picked out of ordered display rows (TLDocumentProperties): camera
// settings, location, credits, tracks, the colour description. Each dictionary holds only the
// entries that have a source; texts are the rows' display texts. Main thread (the pictograms).
class TLMetadataSummaries
{
public:
    TLMetadataSummaries() = delete;

    // "aperture", "camera", "date", "exposureBias", "exposureProgram" (M, Auto, A or S) and
    // "exposureProgramDescription", "flash" (a TLScalableImage) and "flashDescription",
    // "focalLength", "isoRating", "lens", "meteringMode" (a TLScalableImage) and
    // "meteringModeDescription", "shutterSpeed", "whiteBalance".
    static QVariantMap cameraMetadataFromProperties(const QVariantList &rows);
    // "altitude", "direction", "location", "locationURL" (a QUrl of a map search for the place,
    // made from the "MapSearchURL" preference), "speed".
    static QVariantMap locationMetadataFromProperties(const QVariantList &rows);
    // "album" (a movie's: artist — album (year)) or "author", "caption", "copyright", "date",
    // "software", "title".
    static QVariantMap textualMetadataFromProperties(const QVariantList &rows);
    // "tracks": one {"trackSummary", "trackDescription", "trackType"} per track row, the type
    // "V" video, "A" sound or music, "M" anything else; absent without track rows.
    static QVariantMap AVMetadataFromProperties(const QVariantList &rows);
    // The text of the "Color" summary row; null without one.
    static QString colorStringFromProperties(const QVariantList &rows);

    // The pictogram of an Exif metering mode, 19 by 13 points, for modes 1 to 6; a null image
    // for any other.
    static TLScalableImage imageForMeteringMode(qint32 mode);
    // The pictogram of a flash that fired.
    static TLScalableImage flashImage();
};
