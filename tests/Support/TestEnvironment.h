#pragma once

#include <QString>

namespace tl::test {

// Points HOME and every XDG folder at a fresh temporary folder, so that test runs never see
// each other's preferences, state or keyring, nor the developer's own.
void isolateEnvironment();

// The folder that holds the current test folder's sources and fixtures: what CTest says, or
// the folder the test was built from when it runs by hand.
inline QString sourceDir()
{
    const QString fromTestRun = qEnvironmentVariable("TL_TEST_SOURCE_DIR");
#ifdef QT_TESTCASE_SOURCEDIR
    if (fromTestRun.isEmpty())
        return QString::fromUtf8(QT_TESTCASE_SOURCEDIR);
#endif
    return fromTestRun;
}

// The temporary home made by isolateEnvironment().
QString homeDir();

} // namespace tl::test
