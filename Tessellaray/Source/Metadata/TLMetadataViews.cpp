/*
 * Keeps one program-wide table that pairs each kind with a factory for its view. The table is
 * built at the first kinds() call from the standard entries followed by the added ones, and adding
 * an entry discards it so that the next call builds a new one. The shared state has no lock, so
 * calls must stay on one thread.
 */
#include "Tessellaray/Source/Metadata/TLMetadataViews.h"

#include "Tessellaray/Source/Metadata/TLAVMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLCameraMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLLocationMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLTextualMetadataViewController.h"

#include <optional>

namespace {

// A static inside a function is built at the first call, so an addEntry() made while another
// file's statics are initialised still finds a constructed list.
QList<TLMetadataKinds::Entry> &addedEntries()
{
    static QList<TLMetadataKinds::Entry> entries;
    return entries;
}

std::optional<TLMetadataKinds> &sharedKinds()
{
    static std::optional<TLMetadataKinds> kinds;
    return kinds;
}

} // namespace

QList<TLMetadataKinds::Entry> TLMetadataViews::standardEntries()
{
    return {entry<TLFileMetadataViewController>(QStringLiteral("File")),
            entry<TLBrowserSelectionMetadataViewController>(QStringLiteral("BrowserSelection")),
            entry<TLBrowserItemMetadataViewController>(QStringLiteral("BrowserItem")),
            entry<TLCameraMetadataViewController>(QStringLiteral("Camera")),
            entry<TLAVMetadataViewController>(QStringLiteral("AV")),
            entry<TLLocationMetadataViewController>(QStringLiteral("Location")),
            entry<TLTextualMetadataViewController>(QStringLiteral("Textual")),
            entry<TLNotesMetadataViewController>(QStringLiteral("Notes")),
            entry<TLKeywordsMetadataViewController>(QStringLiteral("Keywords"))};
}

const TLMetadataKinds &TLMetadataViews::kinds()
{
    std::optional<TLMetadataKinds> &kinds = sharedKinds();
    if (!kinds)
        kinds.emplace(standardEntries() + addedEntries());
    return *kinds;
}

void TLMetadataViews::addEntry(const TLMetadataKinds::Entry &entry)
{
    addedEntries().append(entry);
    // This destroys the table, so a reference obtained from kinds() must not be kept across a call
    // to addEntry().
    sharedKinds().reset();
}

TLMetadataViewController *TLMetadataViews::controllerOf(QWidget *view)
{
    // A null view is allowed and gives null.
    return qobject_cast<TLMetadataViewController *>(view);
}
