/*
 * Defines the popover interface's virtual destructor out of line.
 */
#include "Tessellaray/Source/Core/TLPopoverService.h"

TLPopoverService::~TLPopoverService() = default;
