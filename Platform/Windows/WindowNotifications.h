#pragma once

#include <QString>

namespace platform {

// Notifications about any window, posted on the default notification centre with the window as
// sender, for code that follows windows it does not own.
//
// The key window is the front one of the application's own order (Application::keyWindow()):
// when it changes, the one that was key resigns first, then the new one becomes key.
inline const QString WindowDidBecomeKeyNotification = QStringLiteral("WindowDidBecomeKeyNotification");
inline const QString WindowDidResignKeyNotification = QStringLiteral("WindowDidResignKeyNotification");
// Before a sheet shows over the window.
inline const QString WindowWillBeginSheetNotification = QStringLiteral("WindowWillBeginSheetNotification");
// As the window closes, before it leaves the screen.
inline const QString WindowWillCloseNotification = QStringLiteral("WindowWillCloseNotification");

} // namespace platform
