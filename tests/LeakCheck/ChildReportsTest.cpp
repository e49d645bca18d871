#include "tests/LeakCheck/ChildReportsTest.h"

#include "tests/Support/ChildReports.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using tl::test::ChildReports;

namespace {

// Runs the program that leaks on purpose to its end; answers its process id.
qint64 runLeaker(int *exitCode = nullptr)
{
    QProcess child;
    child.start(QStringLiteral(TL_SLOT_LEAKER), {});
    if (!child.waitForStarted())
        return 0;
    const qint64 processId = child.processId();
    if (!child.waitForFinished(60000))
        return 0;
    if (exitCode)
        *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return processId;
}

} // namespace

void ChildReportsTest::aLeakingChildIsToldAsALeakWithItsReport()
{
    int exitCode = 0;
    const qint64 processId = runLeaker(&exitCode);
    QVERIFY(processId > 0);
    // What a test that reads only the exit code would have taken for a crash.
    QVERIFY(exitCode != 0);
    const ChildReports::Report report = ChildReports::of(processId);
    QCOMPARE(report.kind, ChildReports::Kind::Leak);
    QFile kept(report.path);
    QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(report.path));
    QVERIFY(kept.readAll().contains("SlotLeaker::takeFrame"));
    QVERIFY2(report.summary.contains(QLatin1String("4242 byte(s) leaked")), qPrintable(report.summary));
    const QString description = report.description(QStringLiteral("The leaker"));
    QVERIFY2(description.contains(QLatin1String("leaked")) && description.contains(report.path),
             qPrintable(description));
    // Told once: the program's end does not tell it again.
    QCOMPARE(ChildReports::tellTheRest(), 0);
}

void ChildReportsTest::aReportNoTestAskedForIsToldAtTheEnd()
{
    QVERIFY(runLeaker() > 0);
    QCOMPARE(ChildReports::tellTheRest(), 1);
    QCOMPARE(ChildReports::tellTheRest(), 0);
}
