/*
 * Gives the interface's destructor, and with it the vtable, one home.
 */
#include "Tessellaray/Source/Image/TLExternalViewersService.h"

TLExternalViewersService::~TLExternalViewersService() = default;
