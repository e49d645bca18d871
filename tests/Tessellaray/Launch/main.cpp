/*
 * Starts the program once and runs the launch test classes against it, one after another in the
 * same process. What one class leaves behind in documents, panels or preferences is there for the
 * next, so their order matters.
 */
#include "tests/Support/TestMain.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Launch/TLProgramStart.h"
#include "tests/Tessellaray/Launch/TLCommandReachabilityTest.h"
#include "tests/Tessellaray/Launch/TLOddFileOpeningTest.h"
#include "tests/Tessellaray/Launch/TLOpenRecentCommandsTest.h"
#include "tests/Tessellaray/Launch/TLProgramServicesTest.h"
#include "tests/Tessellaray/Launch/TLShortcutClashTest.h"

#include <QTest>

// The program's own start-up, the very steps main() runs, before any test.
int main(int argc, char **argv)
{
    tl::test::isolateEnvironment();
    tl::test::ChildReports::divert();
    tl::test::failOnBrokenPreconditions();
    TLApplication app(argc, argv);
    TLProgramStart start;
    start.prepareToRun();
    app.finishLaunching();
    int failures = 0;
    tl::test::runOne<TLCommandReachabilityTest>(argc, argv, failures);
    tl::test::runOne<TLOpenRecentCommandsTest>(argc, argv, failures);
    // Its initTestCase() requires that no document is open and that the shortcuts panel has not
    // been created, which binds the classes run before it.
    tl::test::runOne<TLShortcutClashTest>(argc, argv, failures);
    tl::test::runOne<TLProgramServicesTest>(argc, argv, failures);
    tl::test::runOne<TLOddFileOpeningTest>(argc, argv, failures);
    failures += tl::test::ChildReports::tellTheRest();
    // The count itself is not returned, since Unix keeps eight bits of an exit status and 256
    // failures would read as success.
    return failures == 0 ? 0 : 1;
}
