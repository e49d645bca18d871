#pragma once

#include <QString>
#include <QtGlobal>

namespace tl::test {

// The sanitizers' reports of the processes a test starts. In the sanitizer build a child (this
// test program asked to do one thing, a companion, a tool of ours) runs under the same leak check
// as the test: one that leaks prints its report at its exit and ends with the sanitizer's exit
// code (1 under AddressSanitizer, 23 for LeakSanitizer alone), which a test that reads only the
// exit code takes for a crash. So each test program sends its children's reports to files of
// their own, kept beside the program: child-reports/<program>-<its process id>.<child's id>. A
// test that starts a child asks for that child's report and says what it was and where it is
// kept; at its end the program fails for every report a child left that no test has told (a
// companion that leaked when it was asked to leave, for instance).
class ChildReports
{
public:
    enum class Kind { None, Leak, Error };

    struct Report
    {
        Kind kind = Kind::None;
        QString path;    // where the report is kept
        QString summary; // its SUMMARY lines
        // Empty for none; else, for a failure message, what `child` did and where it is told.
        QString description(const QString &child) const;
    };

    // Called by the test main before any child starts; nothing without the sanitizer.
    static void divert();
    // The report the child with that process id left, read once it has ended; it is printed
    // in full and counts as told.
    static Report of(qint64 processId);
    // Fails the current test with the report's description when the child left one; true when
    // it left none.
    static bool verifyNoneFrom(qint64 processId, const QString &child, const char *file, int line);
    // At the program's end: prints every report no test has told and answers how many.
    static int tellTheRest();
};

} // namespace tl::test

// In a test function: fails it, and returns, when the child left a sanitizer report.
#define TL_VERIFY_CHILD_LEFT_NO_REPORT(processId, child)                                                     \
    if (!tl::test::ChildReports::verifyNoneFrom(processId, child, __FILE__, __LINE__))                       \
    return
