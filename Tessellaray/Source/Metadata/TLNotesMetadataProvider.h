#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>

class TLBrowserItemMetadataSource;

// The notes of a browser item: "Notes".
class TLNotesMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "Notes"

    // Null when the item has no notes.
    static std::shared_ptr<TLNotesMetadataProvider> withBrowserItem(const TLBrowserItemMetadataSource &item);

    explicit TLNotesMetadataProvider(const QString &notes) : m_notes(notes) {}

    QString kind() const override { return kindName; }
    QString notes() const { return m_notes; }

private:
    QString m_notes;
};
