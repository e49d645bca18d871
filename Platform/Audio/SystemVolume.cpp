/*
 * Keeps the one pointer that decides which volume callers of shared() get: an installed object if
 * there is one, else a mixer created at first need.
 */
#include "Platform/Audio/SystemVolume.h"

#include "Platform/Audio/PulseSystemVolume.h"

namespace platform {

namespace {

SystemVolume *&installed()
{
    static SystemVolume *volume = nullptr;
    return volume;
}

} // namespace

SystemVolume::~SystemVolume() = default;

SystemVolume *SystemVolume::shared()
{
    if (installed())
        return installed();
    static PulseSystemVolume mixer;
    return &mixer;
}

void SystemVolume::setShared(SystemVolume *volume)
{
    installed() = volume;
}

} // namespace platform
