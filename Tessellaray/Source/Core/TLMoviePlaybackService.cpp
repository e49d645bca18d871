/*
 * Defines the interface's virtual destructor out of line, giving its vtable one home.
 */
#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"

TLMoviePlaybackService::~TLMoviePlaybackService() = default;
