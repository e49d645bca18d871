#include "tests/Tessellaray/Core/TLCrashHandlerTest.h"

#include "Tessellaray/Source/Core/TLCrashHandler.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The child runs without the sanitizer's own signal handlers, so that ours sees the crash, and
// without the sanitizer's stacks for signal handlers, so that a stack overflow is caught on
// the program's own.
QProcessEnvironment crashEnvironment(const QTemporaryDir &dir, const QString &reporter)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:"
                                      "handle_sigill=0:allow_user_segv_handler=1:use_sigaltstack=0"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("TESSELLARAY_CRASH_REPORTER"), reporter);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A stand-in reporter that leaves a mark when it runs.
QString writeReporter(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("reporter"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int runChild(const QProcessEnvironment &environment, const QString &how)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TL_CRASH_CHILD), {how});
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

} // namespace

void TLCrashHandlerTest::crashLeavesBacktraceAndStartsReporter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("lines");
    // 0: any number of lines up to the limit.
    QTest::newRow("segmentation fault") << QStringLiteral("segv") << 0;
    QTest::newRow("abort") << QStringLiteral("abort") << 0;
    QTest::newRow("floating-point exception") << QStringLiteral("fpe") << 0;
    QTest::newRow("deep recursion stops at the limit") << QStringLiteral("deep") << 128;
    QTest::newRow("stack overflow") << QStringLiteral("overflow") << 128;
    QTest::newRow("stack overflow on an operation queue's thread") << QStringLiteral("thread-overflow") << 128;
}

void TLCrashHandlerTest::crashLeavesBacktraceAndStartsReporter()
{
    QFETCH(QString, how);
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString reporter = writeReporter(dir);
    QVERIFY(!reporter.isEmpty());
    const QString backtracePath =
        dir.filePath(QStringLiteral("cache/tessellaray/com.tessellaray.Tessellaray.CrashBacktrace"));
    // What an earlier crash left must go: the file holds only the last backtrace.
    QDir().mkpath(dir.filePath(QStringLiteral("cache/tessellaray")));
    {
        QFile earlier(backtracePath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(100000, 'x'));
    }

    QCOMPARE(runChild(crashEnvironment(dir, reporter), how), 255);

    QFile backtrace(backtracePath);
    QVERIFY(backtrace.open(QIODevice::ReadOnly));
    const QByteArray contents = backtrace.readAll();
    QVERIFY(!contents.contains("xxxx"));
    const qsizetype lineCount = contents.count('\n');
    if (lines > 0)
        QCOMPARE(lineCount, lines);
    else
        QVERIFY2(lineCount > 2 && lineCount <= 128, qPrintable(QString::number(lineCount)));
    QVERIFY(contents.contains("crash-child"));
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(backtracePath).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
    // The reporter runs on its own after the crashed process is gone.
    QTRY_VERIFY(QFile::exists(reporter + QStringLiteral(".ran")));
}

void TLCrashHandlerTest::withoutReporterNothingIsInstalled()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-reporter"));
    // The crash ends the child the usual way: killed by the signal, no file.
    QCOMPARE(runChild(crashEnvironment(dir, missing), QStringLiteral("segv")), -2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("cache/tessellaray/com.tessellaray.Tessellaray.CrashBacktrace"))));
}
