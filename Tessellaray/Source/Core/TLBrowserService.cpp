/*
 * Defines the service's virtual destructor, which a derived provider's destructor calls.
 */
#include "Tessellaray/Source/Core/TLBrowserService.h"

TLBrowserService::~TLBrowserService() = default;
