/*
 * Only builds the path strings: an unset, empty or relative XDG_CACHE_HOME gives way to ~/.cache,
 * and neither function creates the folder.
 */
#include "Shared/TLCrashBacktrace.h"

#include <QDir>

QString CrashBacktraceFolderPath()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/tessellaray");
}

QString CrashBacktracePath()
{
    return CrashBacktraceFolderPath() + QStringLiteral("/com.tessellaray.Tessellaray.CrashBacktrace");
}
