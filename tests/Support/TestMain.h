#pragma once

#include "tests/Support/ChildReports.h"
#include "tests/Support/PreconditionFailures.h"
#include "tests/Support/TestEnvironment.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace tl::test {

// TL_TEST_CLASS=<class name> runs that class alone, to tell which class of a folder a failure
// at exit (a leak report, a crash in clean-up) belongs to, and to show that no class passes
// only on what an earlier one left behind. TL_TEST_LIST_CLASSES=1 runs none and prints a line
// "TL_TEST_CLASS=<class name>" for each, for tests/Support/run-classes-alone.sh.
template <typename Test>
void runOne(int argc, char **argv, int &failures)
{
    if (qEnvironmentVariableIsSet("TL_TEST_LIST_CLASSES")) {
        std::printf("TL_TEST_CLASS=%s\n", Test::staticMetaObject.className());
        std::fflush(stdout);
        return;
    }
    const QByteArray only = qgetenv("TL_TEST_CLASS");
    if (!only.isEmpty() && only != Test::staticMetaObject.className())
        return;
    Test test;
    failures += QTest::qExec(&test, argc, argv);
}

// Runs every test class of one test folder in one process with a fresh environment.
// App is the application class the tests need (QApplication unless a test needs ours).
template <typename App, typename... Tests>
int runTests(int argc, char **argv)
{
    isolateEnvironment();
    ChildReports::divert();
    failOnBrokenPreconditions();
    App app(argc, argv);
    int failures = 0;
    (runOne<Tests>(argc, argv, failures), ...);
    failures += ChildReports::tellTheRest();
    return failures == 0 ? 0 : 1;
}

} // namespace tl::test

// TL_TEST_MAIN(FirstTest, SecondTest, ...) runs the classes under a QApplication.
#define TL_TEST_MAIN(...)                                                                      \
    int main(int argc, char **argv)                                                            \
    {                                                                                          \
        return tl::test::runTests<QApplication, __VA_ARGS__>(argc, argv);                      \
    }
