/*
 * Holds the interface's one out-of-line member, its virtual destructor.
 */
#include "Tessellaray/Source/Core/TLSlideshowService.h"

TLSlideshowService::~TLSlideshowService() = default;
