#pragma once

#include "Shared/TLCrashBacktrace.h"

#include <QString>

// When the program crashes, the stack of the crashing thread is left in a file in the cache
// folder and the crash reporter is started to show it to the user.

// The backtrace goes to CrashBacktracePath().
// The crash reporter: $TESSELLARAY_CRASH_REPORTER when set, otherwise
// libexec/tessellaray/tessellaray-crash-reporter beside the program's bin folder.
QString CrashReporterPath();
bool CrashReporterIsPresent();
// Installs the handler for the crash signals when the crash reporter is present. Everything the
// handler needs (paths, the reporter's arguments, the calling thread's stack for it) is made
// here, because in the handler only async-signal-safe calls are allowed. Other threads get their
// stack for the handler where they start (platform::AlternateSignalStack).
void InstallCrashHandler();
// Writes the backtrace, starts the reporter and ends the process with status 255.
[[noreturn]] void CrashSignalHandler(int signal);
