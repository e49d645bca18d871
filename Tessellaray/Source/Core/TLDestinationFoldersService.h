#pragma once

#include <QString>

// The destination folders of the Move To commands as document and browser windows reach them,
// and the titles of the Destination Folders panel, which follow the main window. The core's
// destination folders panel provides it (TLCoreServices).
class TLDestinationFoldersService
{
public:
    static constexpr const char *serviceName = "destination folders";

    virtual ~TLDestinationFoldersService();

    // The folder at that index of the destination folders; empty for none.
    virtual QString destinationFolderAtIndex(int index) = 0;
    // The panel's titles are made again for the main window; no panel is made for it.
    virtual void updateDestinationFolderTitles() = 0;
};
