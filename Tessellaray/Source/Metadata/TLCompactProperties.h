#pragma once

#include <QVariantMap>

// Summary rows in place of fields that belong together: the colour description, DPI,
// resolutions and densities as width × height and unit, the camera's name, the GPS position,
// one date-and-time row for a date row and a time row. Drops what would repeat and the
// groups left without rows. Any thread.
class TLCompactProperties
{
public:
    TLCompactProperties() = delete;

    // Edits one level of a property dictionary (TLPropertyDictionary) in place. At a single
    // group's level only its empty nested groups go; the summaries need the whole dictionary.
    static void compactDocumentProperties(QVariantMap &properties);
};
