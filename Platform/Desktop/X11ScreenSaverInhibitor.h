#pragma once

#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include <QSet>

struct _XDisplay;

namespace platform {

// Holds off the X server's own screen saver, blanking and display power saving included,
// through the screen saver extension's suspension. It is what blanks the screen under window
// managers without a desktop screen-saver service. The suspension is counted per connection
// and belongs to a connection of this object's own, so it also ends with the program. No
// cookie when the program does not run on an X server or it lacks the extension (1.1 or
// later). Main thread only.
class X11ScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    X11ScreenSaverInhibitor() = default;
    ~X11ScreenSaverInhibitor() override;
    X11ScreenSaverInhibitor(const X11ScreenSaverInhibitor &) = delete;
    X11ScreenSaverInhibitor &operator=(const X11ScreenSaverInhibitor &) = delete;

    [[nodiscard]] std::optional<quint32> inhibit(const QString &reason) override;
    void uninhibit(quint32 cookie) override;

private:
    _XDisplay *m_display = nullptr;
    QSet<quint32> m_cookies;
    quint32 m_nextCookie = 1;
};

} // namespace platform
