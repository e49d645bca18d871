#pragma once

#include "Platform/Audio/SystemVolume.h"

#include <QList>

namespace platform {

// A mixer for tests: installs itself while it lives, keeps its volume in memory, and can be
// told to be out of reach. Main thread only.
class FakeSystemVolume : public SystemVolume
{
public:
    explicit FakeSystemVolume(std::optional<double> volume = 50.0) : m_volume(volume) { setShared(this); }
    ~FakeSystemVolume() override { setShared(nullptr); }

    // None: the mixer cannot be reached, for reading and writing.
    void setVolume(std::optional<double> volume) { m_volume = volume; }
    // Every volume asked for, in order.
    QList<double> writes() const { return m_writes; }

    std::optional<double> outputVolume() override { return m_volume; }
    bool setOutputVolume(double percent) override
    {
        m_writes.append(percent);
        if (!m_volume)
            return false;
        m_volume = percent;
        return true;
    }

private:
    std::optional<double> m_volume;
    QList<double> m_writes;
};

} // namespace platform
