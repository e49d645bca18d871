#pragma once

#include <QString>

// Where a crashed program leaves its backtrace for the crash reporter: the file
// "com.tessellaray.Tessellaray.CrashBacktrace" in $XDG_CACHE_HOME/tessellaray. The program
// writes it and the reporter reads it, so both take the path from here.
QString CrashBacktraceFolderPath();
QString CrashBacktracePath();
