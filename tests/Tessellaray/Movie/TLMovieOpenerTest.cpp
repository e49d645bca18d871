/*
 * Runs the opener against a real companion process that turns Windows Media files into a temporary
 * mkv copy, and follows what can be left behind: the process and the copy. One process serves
 * several opens and has to go when idle, when killed or at quit. A test that calls the opener
 * directly removes the copy itself, while documents remove theirs on closing, unless another
 * document still uses it. The tests that open a movie share the clip made in initTestCase.
 */
#include "tests/Tessellaray/Movie/TLMovieOpenerTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieOpener.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLTemporaryMovieFolder.h"
#include "tests/Support/ChildReports.h"
#include "tests/Support/TestMovies.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/types.h>

using namespace std::chrono_literals;
using platform::MovieAsset;

namespace {

// The idle limit is how long the companion may go unused before it is let go. The default of 60 s
// keeps it alive through a test that compares process ids; the idle test passes 300 ms to keep its
// wait short.
std::unique_ptr<TLMovieOpener> makeOpener(std::chrono::milliseconds idle = 60s)
{
    return std::make_unique<TLMovieOpener>(QStringLiteral(TL_WMVSHIM), 20s, idle);
}

bool processExists(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the process can be signalled. The pid > 0
    // test comes first because kill reads 0 and negative numbers as process groups, and 0 is also
    // what the opener reports without a companion. A process that has ended but has not been
    // reaped still counts, so callers poll for its end instead of checking once.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Comparing the count with the content's size makes a short write a failure. The file is
    // closed, and so flushed, when the function returns, before the caller hands the path on.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A document whose Windows Media files go through a given opener.
class OpenerDocument : public TLMovieDocument
{
public:
    // Not owned: the test has to keep the opener alive for longer than the document.
    TLMovieOpener *opener = nullptr;

protected:
    TLMovieOpener *movieOpener() const override { return opener; }
};

} // namespace

void TLMovieOpenerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Set on the class before the first document is made, so the documents opened later get
    // players with no output.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    m_wmv = m_folder.filePath(QStringLiteral("clip.wmv"));
    // FFmpeg generates one second of a test picture at 10 frames a second and one second of a
    // tone, so no sample file is needed. The tests rely on that length and on there being a
    // picture.
    QVERIFY(tl::test::makeMovie(m_wmv, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=160x120:rate=10:duration=1"), QStringLiteral("-f"),
                                        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                                        QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"), QStringLiteral("wmav2")}));
}

// Follows one file from opening to moving playback, then checks that a failed open gives no movie
// and no copy and leaves the companion running.
void TLMovieOpenerTest::aWindowsMediaMovieOpensThroughTheCompanionAndPlays()
{
    const auto opener = makeOpener();
    QString copy;
    const MovieAsset movie = opener->openMovieAtURL(QUrl::fromLocalFile(m_wmv), &copy);
    QVERIFY(!movie.isNull());
    QVERIFY(movie.hasVideo());
    // Allows 0.2 s either way, since the streams in a container need not end exactly on the
    // second.
    QVERIFY(std::abs(movie.duration().seconds() - 1.0) < 0.2);
    QCOMPARE(QFileInfo(copy).suffix(), QStringLiteral("mkv"));
    QVERIFY(QFileInfo::exists(copy));
    // The movie reads the copy and not the wmv, so the copy has to stay for as long as the movie
    // is in use.
    QCOMPARE(movie.sourcePaths(), QStringList{copy});
    const qint64 pid = opener->serverProcessId();
    QVERIFY(processExists(pid));

    // It plays.
    platform::MoviePlayer player(platform::MoviePlayer::Output::Image);
    QVERIFY(player.open(movie));
    player.play();
    // Playback advances in real time, so this polls with the event loop running until 0.2 s have
    // been played, for 20 s at the longest.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().seconds() > 0.2, 20000);
    player.close();

    // A second open uses the same companion; what cannot be read opens nothing.
    const QString notMovie = m_folder.filePath(QStringLiteral("fake.wmv"));
    // The suffix is right and the content is not, so the failure has to come from reading the
    // file.
    QVERIFY(write(notMovie, "not a movie"));
    QString none;
    QVERIFY(opener->openMovieAtURL(QUrl::fromLocalFile(notMovie), &none).isNull());
    QVERIFY(none.isEmpty());
    // The same id as before shows that the bad file neither ended nor replaced the companion.
    QCOMPARE(opener->serverProcessId(), pid);
    QVERIFY(QFile::remove(copy));
}

void TLMovieOpenerTest::playlistsOpenTheirFirstLocalEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");

    // The second entry is a relative name, found beside the playlist, where initTestCase put
    // clip.wmv.
    QTest::newRow("local entry after a network one")
        << QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://example.invalid/a.wmv\"/></entry>"
                      "<entry><ref href=\"clip.wmv\"/></entry></asx>")
        << true;
    QTest::newRow("network only") << QByteArray("<asx><entry><ref href=\"mms://example.invalid/a.wmv\"/></entry></asx>") << false;
    // Expanding the entity would turn the reference into the name of the clip, which exists, so
    // getting no movie shows that it is not expanded.
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE asx [<!ENTITY e SYSTEM \"clip.wmv\">]><asx><entry><ref href=\"&e;\"/></entry></asx>") << false;
}

void TLMovieOpenerTest::playlistsOpenTheirFirstLocalEntry()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    const QString playlist = m_folder.filePath(QStringLiteral("list.asx"));
    // Each row overwrites the same list.asx, which has to lie in the clip's folder for the
    // relative entry to resolve.
    QVERIFY(write(playlist, content));
    const auto opener = makeOpener();
    QString copy;
    const MovieAsset movie = opener->openMovieAtURL(QUrl::fromLocalFile(playlist), &copy);
    QCOMPARE(!movie.isNull(), opens);
    if (opens) {
        QVERIFY(movie.hasVideo());
        // Only a successful open has a copy to remove, and remove fails if the file is not there.
        QVERIFY(QFile::remove(copy));
    }
}

// One opener goes through three companions: the first is left idle, the second is killed and the
// third is ended by quitting. Quitting has to come last, because the opener opens nothing after
// it.
void TLMovieOpenerTest::theCompanionGoesWhenIdleAtQuitAndWhenKilled()
{
    const auto opener = makeOpener(300ms);
    QString copy;
    QVERIFY(!opener->openMovieAtURL(QUrl::fromLocalFile(m_wmv), &copy).isNull());
    QFile::remove(copy);
    // The 300 ms limit may already be running, so the id is read and checked soon after the open.
    const qint64 first = opener->serverProcessId();
    QVERIFY(processExists(first));
    // Idle for longer than its limit.
    QTRY_COMPARE_WITH_TIMEOUT(opener->serverProcessId(), qint64(0), 10000);
    // The opener may forget the id before the process itself is gone, so its end is waited for
    // separately.
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(first), 10000);

    // Killed between opens: the next open starts another.
    QVERIFY(!opener->openMovieAtURL(QUrl::fromLocalFile(m_wmv), &copy).isNull());
    QFile::remove(copy);
    const qint64 second = opener->serverProcessId();
    QVERIFY(processExists(second));
    // SIGKILL cannot be caught, so the companion gets no chance to announce its end and the opener
    // has to notice it.
    QCOMPARE(::kill(pid_t(second), SIGKILL), 0);
    // Waits until the opener has dropped the dead id; an open made sooner could still find the old
    // process on record.
    QTRY_VERIFY_WITH_TIMEOUT(opener->serverProcessId() != second, 10000);
    QVERIFY(!opener->openMovieAtURL(QUrl::fromLocalFile(m_wmv), &copy).isNull());
    QFile::remove(copy);
    const qint64 third = opener->serverProcessId();
    QVERIFY(processExists(third));

    // Quitting ends it at once, and nothing is opened after.
    opener->applicationWillTerminate();
    // Checked without waiting: the id must already be cleared when applicationWillTerminate
    // returns.
    QCOMPARE(opener->serverProcessId(), qint64(0));
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(third), 10000);
    QVERIFY(opener->openMovieAtURL(QUrl::fromLocalFile(m_wmv), &copy).isNull());
}

// Starts the companion by hand with no, one and three arguments. Each time it has to end by itself
// with exit code 1, neither crashing nor hanging.
void TLMovieOpenerTest::theCompanionRefusesAnyOtherCommandLine()
{
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("server")},
                                         QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}) {
        QProcess companion;
        companion.start(QStringLiteral(TL_WMVSHIM), arguments);
        QVERIFY(companion.waitForStarted(10000));
        // QProcess gives 0 once it has handled the end of the process, so the id is kept before
        // waiting for that.
        const qint64 processId = companion.processId();
        QVERIFY(companion.waitForFinished(10000));
        TL_VERIFY_CHILD_LEFT_NO_REPORT(processId, QStringLiteral("The companion"));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(companion.exitStatus(), QProcess::NormalExit);
        QCOMPARE(companion.exitCode(), 1);
    }
}

void TLMovieOpenerTest::aDocumentRemovesItsCopyWhenItCloses()
{
    const auto opener = makeOpener();
    QString copy;
    {
        // The block ends the document's life before the last check, while the opener outside it
        // lives on; destroying the document is what has to remove the copy.
        OpenerDocument document;
        document.opener = opener.get();
        QVERIFY(document.readFromURL(QUrl::fromLocalFile(m_wmv), QStringLiteral("wmv"), nullptr));
        QVERIFY(document.movie());
        copy = document.movie()->sourcePaths().value(0);
        QCOMPARE(QFileInfo(copy).suffix(), QStringLiteral("mkv"));
        QVERIFY(QFileInfo::exists(copy));
        // Reading again replaces the copy.
        QVERIFY(document.readFromURL(QUrl::fromLocalFile(m_wmv), QStringLiteral("wmv"), nullptr));
        // The variable still holds the first path here, so this shows that the second read deleted
        // the earlier file instead of leaving it beside the new one.
        QVERIFY(!QFileInfo::exists(copy));
        copy = document.movie()->sourcePaths().value(0);
        QVERIFY(QFileInfo::exists(copy));
    }
    QVERIFY(!QFileInfo::exists(copy));
}

// Carries a segment from one document to another through the clipboard. The pasted movie refers to
// the source's file instead of holding the frames itself, so that file may go only when both
// documents have closed.
void TLMovieOpenerTest::aPastedSegmentKeepsTheCopyUntilItsLastDocumentCloses()
{
    const auto opener = makeOpener();
    // Closing a document is expected to delete it, perhaps later; the QPointer turns null when
    // that has happened, which is what the waits below watch for.
    QPointer<OpenerDocument> source = new OpenerDocument;
    source->opener = opener.get();
    QVERIFY(source->readFromURL(QUrl::fromLocalFile(m_wmv), QStringLiteral("wmv"), nullptr));
    const QString copy = source->movie()->sourcePaths().value(0);
    QVERIFY(QFileInfo::exists(copy));
    // An ordinary document that has read no file itself: it comes to depend on the copy only
    // through the paste.
    QPointer<TLMovieDocument> target = new TLMovieDocument;
    source->makeWindowControllers();
    target->makeWindowControllers();
    auto *from = qobject_cast<TLMovieController *>(source->windowControllers().value(0));
    auto *to = qobject_cast<TLMovieController *>(target->windowControllers().value(0));
    QVERIFY(from && to);

    // Copied from the Windows Media window, pasted into another.
    from->movie()->setSelection({platform::MediaTime{0, 600, 0}, platform::MediaTime{300, 600, 0}});
    QVERIFY(from->view()->performAction(TLMovieAction::copy, nullptr));
    QVERIFY(to->view()->performAction(TLMovieAction::paste, nullptr));
    // The target names the very file made for the source, which is why closing the source must not
    // delete it.
    QCOMPARE(target->movie()->sourcePaths(), QStringList{copy});

    source->close();
    QTRY_VERIFY(source.isNull());
    // The copy stays for the window it was pasted into, which still shows and saves it.
    QVERIFY(QFileInfo::exists(copy));
    // 150 units at 600 to the second is 0.25 s, the middle of the half second (0 to 300 units)
    // that was pasted.
    QVERIFY(!target->movie()->frameImage(platform::MediaTime{150, 600, 0}, platform::Size{80, 60}).isNull());
    const QString saved = m_folder.filePath(QStringLiteral("pasted.mkv"));
    QVERIFY(target->movie()->writeToFile(saved));
    QVERIFY(QFile::remove(saved));

    target->close();
    QTRY_VERIFY(target.isNull());
    // The segment is still on the clipboard at this point, and that alone must not keep the file.
    QVERIFY(!QFileInfo::exists(copy));
    // The clipboard outlives both documents, so it is emptied to keep a segment whose file is gone
    // out of later tests.
    QGuiApplication::clipboard()->clear();
}

// Lays out one folder of each kind in a fresh base and runs removeLeftovers once. In the names the
// first number is a process id and the second a start time, which tells a process from a later one
// given the same id.
void TLMovieOpenerTest::leftoverFoldersGoOnlyWhenTheirProcessHasEnded()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // Returns an empty path if the folder or its file could not be made, which the loop below
    // checks. The file is there so that removal has to deal with a folder that is not empty.
    const auto folder = [&base](const QString &name) {
        const QString path = base.filePath(name);
        return QDir().mkpath(path) && write(path + QStringLiteral("/copy.mkv"), "frames") ? path : QString();
    };
    // A process that has ended leaves its id free.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The folders named for this id count as left over only if no process answers to it.
    QTRY_VERIFY(!processExists(endedId));
    const qint64 self = QCoreApplication::applicationPid();

    // This run's own folder, and one of a running process whose start time is unknown, stay.
    const std::unique_ptr<QTemporaryDir> own = TLTemporaryMovieFolder::make(base.path());
    QVERIFY(own->isValid());
    // Fixes the form of the name, which the names written by hand below have to match.
    QVERIFY(QFileInfo(own->path()).fileName().startsWith(QStringLiteral("tessellaray-windows-media-%1-").arg(self)));
    QVERIFY(write(own->filePath(QStringLiteral("copy.mkv")), "frames"));
    // The first name belongs to process 1, which is running, with 0 as its unknown start time; the
    // second has no number where the id belongs; the third names an ended process but has another
    // prefix.
    const QStringList staying{folder(QStringLiteral("tessellaray-windows-media-1-0-a1b2c3")),
                              folder(QStringLiteral("tessellaray-windows-media-notes")),
                              folder(QStringLiteral("other-windows-media-%1-1-a1b2c3").arg(endedId))};
    // An ended process's folder goes, and so does one whose id a later process took.
    const QStringList going{folder(QStringLiteral("tessellaray-windows-media-%1-12345-a1b2c3").arg(endedId)),
                            folder(QStringLiteral("tessellaray-windows-media-%1-1-Xy9z0Q").arg(self))};
    for (const QString &path : staying + going)
        QVERIFY(!path.isEmpty());
    // A link is never followed.
    const QString linked = base.filePath(QStringLiteral("tessellaray-windows-media-%1-5-link00").arg(endedId));
    // By its name the link is a leftover, but it points at the folder in use, so following it
    // would delete this run's own files.
    QVERIFY(QFile::link(own->path(), linked));

    // Two is the size of going: the ended process's folder, and the one with this process's id but
    // a start time of 1, which is not when it started. The link is not counted.
    QCOMPARE(TLTemporaryMovieFolder::removeLeftovers(base.path()), 2);
    for (const QString &path : going)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    for (const QString &path : staying)
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("/copy.mkv")), qPrintable(path));
    // Looks for the file and not just the folder, since a removal that went through the link could
    // empty the folder and leave it standing.
    QVERIFY(QFileInfo::exists(own->filePath(QStringLiteral("copy.mkv"))));
    QVERIFY(QFileInfo(linked).isSymLink());
}
