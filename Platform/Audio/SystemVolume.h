#pragma once

#include <optional>

namespace platform {

// The desktop's output volume, as a share of the output's normal level: 0 to 100. Tests
// install a fake (FakeSystemVolume). Main thread only.
class SystemVolume
{
public:
    virtual ~SystemVolume();

    // The volume in use: the installed one, else the desktop mixer's.
    static SystemVolume *shared();
    // Installs another (nullptr: back to the desktop mixer's). The caller keeps it.
    static void setShared(SystemVolume *volume);

    // The output's volume, at most 100; none when the mixer cannot be reached.
    virtual std::optional<double> outputVolume() = 0;
    // Sets the output's volume (0 to 100); false when it could not be set.
    virtual bool setOutputVolume(double percent) = 0;
};

} // namespace platform
