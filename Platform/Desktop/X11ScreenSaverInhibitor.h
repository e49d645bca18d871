#pragma once

#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include <QSet>

namespace platform {

// Holds off the X server's own screen saver, blanking and display power saving included,
// through the screen saver extension's suspension. It is what blanks the screen under window
// managers without a desktop screen-saver service. The suspension is counted per connection
// and belongs to the program's connection to the X server, so it also ends with the program.
// No cookie when the program does not run on an X server or it lacks the extension (1.1 or
// later). Main thread only.
class X11ScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    std::optional<quint32> inhibit(const QString &reason) override;
    void uninhibit(quint32 cookie) override;

private:
    QSet<quint32> m_cookies;
    quint32 m_nextCookie = 1;
};

} // namespace platform
