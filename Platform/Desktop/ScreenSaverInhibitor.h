#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Keeping the display awake: the desktop's screen saver is asked to hold off blanking until
// the returned cookie is released (or the program ends, which releases it too). Main thread
// only.
class ScreenSaverInhibitor
{
public:
    virtual ~ScreenSaverInhibitor();

    // No cookie when it could not be had (no screen-saver service and no X server, refused);
    // nothing fails then, the display may just sleep.
    [[nodiscard]] virtual std::optional<quint32> inhibit(const QString &reason) = 0;
    virtual void uninhibit(quint32 cookie) = 0;

    // The one in use unless another was installed: org.freedesktop.ScreenSaver on the session
    // bus, else the desktop portal (PortalScreenSaverInhibitor) and the X server's screen saver
    // (X11ScreenSaverInhibitor).
    static ScreenSaverInhibitor &shared();
    // Installs another, for tests (nullptr: back to the session bus). The caller keeps it.
    static void setShared(ScreenSaverInhibitor *inhibitor);

    // The ways shared() combines, asking the services on the bus at busAddress (a private bus
    // in tests); the session bus when empty.
    static std::unique_ptr<ScreenSaverInhibitor> createForSession(const QString &busAddress = QString());
};

} // namespace platform
