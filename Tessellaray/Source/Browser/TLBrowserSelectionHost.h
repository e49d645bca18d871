#pragma once

#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipelineHost.h"

// What the components of a browser window that act on its selection read from the window and
// ask of it, beyond what the thumbnail pipeline does: the selected items and the refusal of a
// command. The browser window controller answers it. Main thread only.
class TLBrowserSelectionHost : public TLBrowserThumbnailPipelineHost
{
public:
    // The selected items in the grid's order; empty without a selection.
    virtual QList<std::shared_ptr<TLBrowserItem>> selectedItems() const = 0;
    // Sounds the refusal of a command that cannot be done now.
    virtual void beep() = 0;
    // Redraws every cell on screen and shows the selection again.
    virtual void reloadAllItems() = 0;
};
