/*
 * Gives the search service interface its out-of-line destructor; the rest is pure virtual.
 */
#include "Tessellaray/Source/Core/TLSearchService.h"

TLSearchService::~TLSearchService() = default;
