/*
 * Gives the abstract panel interface its virtual destructor, defined out of line.
 */
#include "Tessellaray/Source/Core/TLPanelService.h"

TLPanelService::~TLPanelService() = default;
