/*
 * Collects what sanitizers write about child processes. divert() puts a log_path into
 * ASAN_OPTIONS, which children inherit, and keeps the same text in prefix(); of() rebuilds a
 * child's file name from it, and read() turns that file into a Report. told() holds the paths
 * already looked at, so that tellTheRest() counts only what is left. divert() has to come first:
 * with an empty prefix, of() and tellTheRest() find nothing.
 */
#include "tests/Support/ChildReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TL_CHILDREN_HAVE_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TL_CHILDREN_HAVE_SANITIZERS 1
#endif

namespace tl::test {

namespace {

// The reports' common start: the folder and this program's part of the name; empty when the
// children's reports are not diverted.
QString &prefix()
{
    static QString path;
    return path;
}

QSet<QString> &told()
{
    static QSet<QString> paths;
    return paths;
}

// A file that cannot be opened gives Kind::None, which covers the child that had nothing to report
// and so wrote no file.
ChildReports::Report read(const QString &path)
{
    ChildReports::Report report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return report;
    const QString text = QString::fromUtf8(file.readAll());
    // A child whose leaks were all suppressed still writes the suppressions it used: no report.
    const bool leak = text.contains(QLatin1String("ERROR: LeakSanitizer: detected memory leaks"));
    const bool error = text.contains(QLatin1String("ERROR: AddressSanitizer")) ||
                       text.contains(QLatin1String("runtime error:")) ||
                       text.contains(QLatin1String("fatal error"));
    if (!leak && !error)
        return report;
    // A file with both a leak and an error counts as an Error, so that description() does not pass
    // it off as a mere leak.
    report.kind = error ? ChildReports::Kind::Error : ChildReports::Kind::Leak;
    report.path = path;
    QStringList summary;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("SUMMARY:")))
            summary.append(line);
    }
    report.summary = summary.join(QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return report;
}

} // namespace

QString ChildReports::Report::description(const QString &child) const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Leak:
        return QStringLiteral("%1 leaked (it is not a crash); the leak report is kept at %2\n%3")
            .arg(child, path, summary);
    case Kind::Error:
        return QStringLiteral("%1 failed a sanitizer check; its report is kept at %2\n%3")
            .arg(child, path, summary);
    }
    return {};
}

void ChildReports::divert()
{
#ifdef TL_CHILDREN_HAVE_SANITIZERS
    const QString program =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absoluteFilePath();
    const QString folder = QFileInfo(program).absolutePath() + QStringLiteral("/child-reports");
    // Without the folder the prefix stays empty and the children keep their options as they were.
    if (!QDir().mkpath(folder))
        return;
    // For the program /b/unit running as process 4100 this gives /b/child-reports/unit-4100; the
    // process id keeps two runs of one program apart.
    prefix() = QStringLiteral("%1/%2-%3").arg(folder, QFileInfo(program).fileName()).arg(::getpid());
    // This process read its options when it started: only its children see the change. A test
    // that gives a child options of its own (one that crashes on purpose) leaves it out.
    QByteArray options = qgetenv("ASAN_OPTIONS");
    if (!options.isEmpty())
        options += ':';
    // Colons part the options, so "detect_leaks=1" becomes "detect_leaks=1:log_path=...". The
    // sanitizer itself adds a dot and the child's process id to that path.
    qputenv("ASAN_OPTIONS", options + "log_path=" + QFile::encodeName(prefix()));
#endif
}

ChildReports::Report ChildReports::of(qint64 processId)
{
    if (prefix().isEmpty() || processId <= 0)
        return {};
    const QString path = QStringLiteral("%1.%2").arg(prefix()).arg(processId);
    const Report report = read(path);
    // Marked even when no report was found: tellTheRest() will pass over this child, so ask only
    // after it has ended.
    told().insert(path);
    return report;
}

bool ChildReports::verifyNoneFrom(qint64 processId, const QString &child, const char *file, int line)
{
    const Report report = of(processId);
    if (report.kind == Kind::None)
        return true;
    QTest::qFail(qPrintable(report.description(child)), file, line);
    return false;
}

int ChildReports::tellTheRest()
{
    if (prefix().isEmpty())
        return 0;
    const QFileInfo start(prefix());
    int count = 0;
    const QFileInfoList files =
        QDir(start.absolutePath())
            .entryInfoList({start.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // of() builds its paths from the absolute prefix, so they compare equal to the absolute
        // ones here.
        if (told().contains(file.absoluteFilePath()))
            continue;
        told().insert(file.absoluteFilePath());
        const Report report = read(file.absoluteFilePath());
        if (report.kind == Kind::None)
            continue;
        ++count;
        // The suffix is what follows the last dot, the child's process id: 4123 for
        // unit-4100.4123.
        const QString child = QStringLiteral("a child process (%1) of this test program").arg(file.suffix());
        std::fprintf(stderr, "FAIL!  : %s\n", qPrintable(report.description(child)));
    }
    return count;
}

} // namespace tl::test
