#include "Tessellaray/Source/Core/TLCollaborators.h"

namespace {

TLCollaborators *&installed()
{
    static TLCollaborators *collaborators = nullptr;
    return collaborators;
}

} // namespace

TLCollaborators::~TLCollaborators() = default;

TLCollaborators &TLCollaborators::shared()
{
    static TLCollaborators nothing;
    return installed() ? *installed() : nothing;
}

void TLCollaborators::setShared(TLCollaborators *collaborators)
{
    installed() = collaborators;
}
