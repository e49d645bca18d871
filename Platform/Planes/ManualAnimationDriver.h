#pragma once

#include <QAnimationDriver>

namespace platform {

// The clock of Qt's animations, moved by hand: while installed, every animation of the
// process (planes, window fades) advances only when advance() is called, so tests step
// through transitions instead of waiting for them. Main thread only.
class ManualAnimationDriver : public QAnimationDriver
{
    Q_OBJECT

public:
    // Installs itself; the destructor puts Qt's own clock back.
    explicit ManualAnimationDriver(QObject *parent = nullptr);
    ~ManualAnimationDriver() override;

    // Moves the animation clock on and lets the animations take their new values.
    void advance(qint64 milliseconds);
    // Qt's own step (the animations at the clock's current time) stays callable.
    using QAnimationDriver::advance;
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

} // namespace platform
