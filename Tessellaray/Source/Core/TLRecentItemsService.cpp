/*
 * Gives the recent items interface its out-of-line destructor; the rest is pure virtual.
 */
#include "Tessellaray/Source/Core/TLRecentItemsService.h"

TLRecentItemsService::~TLRecentItemsService() = default;
