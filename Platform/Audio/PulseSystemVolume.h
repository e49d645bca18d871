#pragma once

#include "Platform/Audio/SystemVolume.h"

namespace platform {

// The desktop mixer through the PulseAudio client library, which PipeWire desktops serve too:
// the volume of the default output (sink), averaged over its channels. Each call connects
// afresh, never starts a sound server, and gives up after one second, so a missing or stuck
// server costs at most that. Main thread only.
class PulseSystemVolume : public SystemVolume
{
public:
    static constexpr int timeoutMilliseconds = 1000;

    std::optional<double> outputVolume() override;
    bool setOutputVolume(double percent) override;
};

} // namespace platform
