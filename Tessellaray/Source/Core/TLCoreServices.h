#pragma once

#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"

// What the core provides to itself and to the browsers through a service, so that tests can
// stand in for it: the destination folders. The program installs one at start-up, and so do
// the test programs' core stand-ins. Main thread only.
class TLCoreServices : public TLDestinationFoldersService
{
public:
    QString destinationFolderAtIndex(int index) override;
    void updateDestinationFolderTitles() override;
};
