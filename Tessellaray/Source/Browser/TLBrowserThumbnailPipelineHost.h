#pragma once

#include "Tessellaray/Source/Browser/TLBrowserItemsHost.h"

#include <optional>

class TLBrowserDocument;

namespace platform {
class Predicate;
}

// What the thumbnail pipeline of a browser window needs from the window beyond its items: the
// document (paths, undo registration, change count, items by number), the grid's arranged
// order and filter, the switch that shows the items' window states, and the progress display.
// Main thread only.
class TLBrowserThumbnailPipelineHost : public TLBrowserItemsHost
{
public:
    // The window's document; null while it has none.
    virtual TLBrowserDocument *document() const = 0;
    // The items in the grid's current order and filter.
    virtual QList<std::shared_ptr<TLBrowserItem>> arrangedItems() const = 0;
    // Whether the items' last window states (turns, flips, crop, filter) are shown.
    virtual bool restoreWindowStates() const = 0;
    // The filter of the arranged items, when there is one.
    virtual std::optional<platform::Predicate> filterPredicate() const = 0;
    // Applies the search or filter again, after values it may test have changed.
    virtual void updateSearchResults() = 0;
    // Shows the thumbnail progress (animated) at a fraction from 0 to 1.
    virtual void showThumbnailProgress(double fraction) = 0;
    // Stops and hides it.
    virtual void hideThumbnailProgress() = 0;
};
