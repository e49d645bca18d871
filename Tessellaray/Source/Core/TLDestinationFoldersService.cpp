/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"

TLDestinationFoldersService::~TLDestinationFoldersService() = default;
