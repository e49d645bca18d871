/*
 * Defines the destructor out of line, which anchors the vtable here.
 */
#include "Tessellaray/Source/Image/TLDocumentPropertiesService.h"

TLDocumentPropertiesService::~TLDocumentPropertiesService() = default;
