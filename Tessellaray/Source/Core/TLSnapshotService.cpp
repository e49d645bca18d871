/*
 * Gives the interface's virtual destructor its single definition.
 */
#include "Tessellaray/Source/Core/TLSnapshotService.h"

TLSnapshotService::~TLSnapshotService() = default;
