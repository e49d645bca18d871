/*
 * Builds folder trees in temporary folders and checks what FolderWalker::walk tells about them.
 * walkLines turns a walk into a list of lines, so that walks with different thread counts can be
 * compared whole and then searched for order, links, hidden names, attributes and unreadable
 * folders. The stop test counts the calls of the entry callback itself and checks the stopped
 * flag.
 */
#include "tests/Platform/Files/FolderWalkerTest.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Files/FolderWalker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::ExtendedAttributes;
using platform::FolderWalker;

namespace {

// Creates an empty file along with its missing parent folders. A failing QVERIFY returns from here
// only: the failure is recorded, but the calling test goes on.
void makeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// What a walk told, one line per entry or unreadable folder, in order.
QStringList walkLines(const QString &folder, int threads, bool *stopped = nullptr)
{
    FolderWalker::Options options;
    options.threads = threads;
    options.attributeNames = {QStringLiteral("rating")};
    // Both callbacks append here without a lock, so this relies on walk calling them one at a time
    // whatever the number of threads.
    QStringList lines;
    const bool opened = FolderWalker::walk(
        folder, options,
        [&](const FolderWalker::Entry &entry) {
            // Cutting off the root's path leaves a line that starts with a slash: a/b below the
            // root becomes "/a/b/", the last slash marking a folder.
            QString line = entry.path.mid(folder.size()) + (entry.facts.isDirectory ? QStringLiteral("/") : QString());
            // Index 0 is the one name asked for in the options. An entry with an empty attribute
            // list gets no suffix.
            if (!entry.attributes.isEmpty())
                line += QStringLiteral(" rating=") + QString::fromUtf8(entry.attributes.value(0).value_or("none"));
            lines.append(line);
            return FolderWalker::Step::Continue;
        },
        [&](const QString &path, int) { lines.append(QStringLiteral("unreadable ") + path.mid(folder.size())); },
        stopped);
    if (!opened)
        lines.append(QStringLiteral("not opened"));
    return lines;
}

} // namespace

void FolderWalkerTest::threadsKeepTheWalkOrder()
{
    QTemporaryDir root;
    // The link's target lies outside the walked tree, so its file can show up only if the walk
    // follows the link.
    QTemporaryDir outside;
    makeFile(root.filePath(QStringLiteral("top.jpg")));
    makeFile(root.filePath(QStringLiteral("a/b/c/deep.jpg")));
    makeFile(root.filePath(QStringLiteral("a/.hidden/inside.jpg")));
    makeFile(outside.filePath(QStringLiteral("elsewhere.jpg")));
    QVERIFY(QFile::link(outside.path(), root.filePath(QStringLiteral("linked"))));
    // More folders than wait open for the threads at once.
    for (int index = 0; index < 300; ++index)
        makeFile(root.filePath(QStringLiteral("many/f%1/x.jpg").arg(index)));
    const QString rated = root.filePath(QStringLiteral("a/b/rated.jpg"));
    makeFile(rated);
    const bool attributes = ExtendedAttributes::isSupported(rated);
    if (attributes)
        QVERIFY(ExtendedAttributes::write(rated, QStringLiteral("rating"), "4"));
    const QString closed = root.filePath(QStringLiteral("a/closed"));
    makeFile(closed + QStringLiteral("/secret.jpg"));
    // root reads any folder: then the closed one is walked like the others.
    const bool canClose = ::geteuid() != 0;
    // With mode 0 the folder cannot be listed, but its parent still shows it as an entry.
    if (canClose)
        QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0), 0);

    const QStringList one = walkLines(root.path(), 1);
    const QStringList four = walkLines(root.path(), 4);
    // The mode goes back before the first comparison that can end the test, as the temporary
    // folder could not be cleared otherwise.
    if (canClose)
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0700) == 0);
    // The lists must agree line by line, so the order may not depend on the number of threads.
    QCOMPARE(four, one);

    // top.jpg, a/, a/b/, a/b/c/, deep.jpg, rated.jpg, a/closed/ and its file (or its report),
    // linked/, many/ and its 300 folders of a file each.
    QCOMPARE(one.size(), 10 + 600);
    // Every folder before its contents; a link to a folder is seen but never entered.
    QVERIFY(one.indexOf(QStringLiteral("/a/b/")) < one.indexOf(QStringLiteral("/a/b/c/deep.jpg")));
    // The file comes right after its folder, with nothing of another folder in between.
    QVERIFY(one.indexOf(QStringLiteral("/many/f299/")) + 1 == one.indexOf(QStringLiteral("/many/f299/x.jpg")));
    QVERIFY(one.contains(QStringLiteral("/linked/")));
    QVERIFY(!one.contains(QStringLiteral("/linked/elsewhere.jpg")));
    // A list's contains matches whole lines; joining the lines allows a search for part of one.
    // Neither the hidden folder nor its file may appear.
    QVERIFY(!one.join(u'\n').contains(QStringLiteral("hidden")));
    if (attributes)
        QVERIFY(one.contains(QStringLiteral("/a/b/rated.jpg rating=4")));
    QVERIFY(one.contains(QStringLiteral("/top.jpg")));
    if (canClose) {
        // The folder's own line comes first, and the report stands where its contents would be.
        QVERIFY(one.indexOf(QStringLiteral("/a/closed/")) + 1 == one.indexOf(QStringLiteral("unreadable /a/closed")));
        QVERIFY(!one.contains(QStringLiteral("/a/closed/secret.jpg")));
    } else {
        QVERIFY(one.contains(QStringLiteral("/a/closed/secret.jpg")));
    }

    // This single line also shows that neither callback ran for a root that cannot be opened.
    QCOMPARE(walkLines(root.filePath(QStringLiteral("missing")), 4), QStringList{QStringLiteral("not opened")});
}

void FolderWalkerTest::stopsInTheMiddle_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

void FolderWalkerTest::stopsInTheMiddle()
{
    QFETCH(int, threads);
    QTemporaryDir root;
    // Each round adds a folder, a folder within it and a file: 40 * 3 = 120 entries, so a stop at
    // the 25th falls well inside the walk.
    for (int index = 0; index < 40; ++index)
        makeFile(root.filePath(QStringLiteral("f%1/g/x.jpg").arg(index)));
    FolderWalker::Options options;
    options.threads = threads;
    int visited = 0;
    bool stopped = false;
    // A stopped walk still returns true; only the stopped flag tells it from a finished one.
    QVERIFY(FolderWalker::walk(
        root.path(), options,
        [&](const FolderWalker::Entry &) { return ++visited == 25 ? FolderWalker::Step::Stop : FolderWalker::Step::Continue; },
        {}, &stopped));
    QVERIFY(stopped);
    // No entry may be told after the Stop, even with four threads at work.
    QCOMPARE(visited, 25);

    // stopped is still true from the first walk, so the second one also shows that a finished walk
    // sets it to false.
    visited = 0;
    QVERIFY(FolderWalker::walk(
        root.path(), options, [&](const FolderWalker::Entry &) { ++visited; return FolderWalker::Step::Continue; }, {},
        &stopped));
    QVERIFY(!stopped);
    QCOMPARE(visited, 40 * 3);
}
