#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tl::test {

// Points HOME and every XDG folder at a fresh temporary folder, so that test runs never see
// each other's preferences, state or keyring, nor the developer's own.
void isolateEnvironment();

// The folder that holds the current test folder's sources and fixtures: what CTest says, or,
// when the test runs by hand, the folder it was built from, found from the program's own place.
inline QString sourceDir()
{
    const QString fromTestRun = qEnvironmentVariable("TL_TEST_SOURCE_DIR");
#ifdef TL_TEST_SOURCE_FROM_BINARY
    if (fromTestRun.isEmpty())
        return QDir::cleanPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/')
                               + QStringLiteral(TL_TEST_SOURCE_FROM_BINARY));
#endif
    return fromTestRun;
}

// The temporary home made by isolateEnvironment().
QString homeDir();

} // namespace tl::test
