/*
 * Exercises the hand-over between launches that share a name: one SingleInstance listens on a
 * local socket, and a later one sends its paths and an action, which leave the first through
 * pathsReceived. On the wire a message is a four-byte big-endian length and a property list,
 * answered by a byte 1 once taken. Several tests speak that form over a bare socket to send what
 * they choose; the last one starts real processes. Tests in this process use an instance name of
 * their own, so sockets and locks in the shared runtime folder do not meet.
 */
#include "tests/Platform/Application/SingleInstanceTest.h"

#include "Platform/Application/SingleInstance.h"
#include "Platform/Values/PropertyList.h"
#include "tests/Support/ChildReports.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <array>
#include <future>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// The launch that hands over runs on its own thread: it waits for the answer of the listener,
// which needs this thread's event loop.
bool handOverFromAnotherThread(const QString &name, const QStringList &paths,
                               const QString &action = SingleInstance::openAction)
{
    // The arguments are captured by value and the later instance lives and dies inside the worker,
    // so this QObject is not touched from two threads.
    std::future<bool> result = std::async(std::launch::async, [name, paths, action] {
        SingleInstance later(name);
        return later.handOver(paths, action);
    });
    // A wait of zero just polls. Blocking in get() here instead would stop the listener from
    // reading and answering, and the hand-over could not succeed.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

} // namespace

// Qt Test calls this before each test function and each data row, so instances built afterwards
// find their socket folder below the test home.
void SingleInstanceTest::init()
{
    // The test home has a runtime folder of its own, closed as the desktop makes it.
    const QString runtime = QDir::homePath() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG rules ask for mode 0700 on the runtime folder, while mkpath leaves the mode to the
    // umask.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

void SingleInstanceTest::laterLaunchHandsOverItsPaths()
{
    SingleInstance first(QStringLiteral("handover"));
    // Listening has to come before the launch: with nobody listening a hand-over returns false.
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QVERIFY(first.socketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/tessellaray/")));
    struct stat folder;
    QCOMPARE(stat(QFile::encodeName(SingleInstance::socketFolder()).constData(), &folder), 0);
    // The mask drops the file type bits. Mode 0700 keeps other users from reaching the sockets
    // inside.
    QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    // A spy records from its creation on, so it has to exist before the paths are sent.
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    // A space and accented letters show that paths are neither split nor changed on their way.
    const QStringList paths{QStringLiteral("/photos/beach one.jpg"), QStringLiteral("/photos/été.png")};
    QVERIFY(handOverFromAnotherThread(QStringLiteral("handover"), paths));
    // The retrying compare runs the event loop, so it holds whether the signal comes before or
    // after the answer to the sender.
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), paths);
    QCOMPARE(received.first().last().toString(), SingleInstance::openAction);
}

void SingleInstanceTest::actionTravelsWithThePaths_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("browse") << SingleInstance::browseAction << true;
    QTest::newRow("slideshow") << SingleInstance::slideshowAction << true;
    QTest::newRow("unknown, refused before sending") << QStringLiteral("print") << false;
}

void SingleInstanceTest::actionTravelsWithThePaths()
{
    QFETCH(QString, action);
    QFETCH(bool, handedOver);
    SingleInstance first(QStringLiteral("actions"));
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    const QStringList paths{QStringLiteral("/photos/trip")};
    // The listener is up in each row, so a false for "print" comes from the action and not from a
    // missing peer.
    QCOMPARE(handOverFromAnotherThread(QStringLiteral("actions"), paths, action), handedOver);
    if (!handedOver)
        return;
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), paths);
    QCOMPARE(received.first().last().toString(), action);
}

void SingleInstanceTest::messageWithoutActionOpens()
{
    SingleInstance first(QStringLiteral("plain"));
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    // The body is built by hand with "paths" as its one key, to show that a missing action is
    // taken as openAction.
    const QByteArray body = platform::PropertyList::write(
        QVariantMap{{QStringLiteral("paths"), QVariantList{QStringLiteral("/a")}}}, platform::PropertyList::Format::Binary);
    QByteArray message(4, '\0');
    // The length counts the body without these four bytes: a body of 60 bytes is announced as 00
    // 00 00 3c.
    qToBigEndian(quint32(body.size()), message.data());
    QLocalSocket client;
    client.connectToServer(first.socketPath());
    QVERIFY(client.waitForConnected(5000));
    client.write(message + body);
    // Client and listener share this thread; the event loop run by the retry sends the buffered
    // bytes and lets the listener read them.
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList{QStringLiteral("/a")});
    QCOMPARE(received.first().last().toString(), SingleInstance::openAction);
    // The answer may have come in during the retry above. Waiting alone would then wait for
    // further data and fail, so the buffer is looked at first.
    QVERIFY(client.bytesAvailable() > 0 || client.waitForReadyRead(5000));
    QCOMPARE(client.read(1), QByteArray(1, '\x01'));
}

void SingleInstanceTest::staleSocketIsReplaced()
{
    // A crashed instance leaves its socket file behind, with nobody listening.
    SingleInstance probe(QStringLiteral("stale"));
    // The probe supplies the path and does not listen.
    const QByteArray path = QFile::encodeName(probe.socketPath());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy copies at most one byte less than the size given and ends the string with a zero.
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    QCOMPARE(bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file in the folder, and connecting to that file is
    // refused, just as after a crash.
    close(descriptor);
    QVERIFY(QFileInfo::exists(QString::fromUtf8(path)));

    // The file alone must not pass for a running instance: the hand-over reports failure.
    QVERIFY(!handOverFromAnotherThread(QStringLiteral("stale"), {QStringLiteral("/a")}));
    SingleInstance first(QStringLiteral("stale"));
    // Binding to a path that exists fails, so listening succeeds here only if the dead file is
    // taken out of the way.
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    // A second hand-over under the same name proves that the new socket can be reached at the old
    // path.
    QVERIFY(handOverFromAnotherThread(QStringLiteral("stale"), {QStringLiteral("/b")}));
    QTRY_COMPARE(received.size(), 1);
}

void SingleInstanceTest::secondListenerIsRefused()
{
    SingleInstance first(QStringLiteral("twice"));
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    // The second attempt runs on its own thread while this one keeps its event loop going, so the
    // first instance can still respond during it.
    std::future<SingleInstance::Claim> second = std::async(std::launch::async, [] {
        SingleInstance other(QStringLiteral("twice"));
        return other.listen();
    });
    while (second.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCOMPARE(second.get(), SingleInstance::Claim::HeldElsewhere);
    // The refused attempt must leave the holder's own socket working.
    QVERIFY(first.isListening());
}

void SingleInstanceTest::waitingLaunchTakesTheClaimWhenItsHolderEnds()
{
    // A holder that took the claim and ends before it listens: the lock file, held here.
    SingleInstance probe(QStringLiteral("ending"));
    // The lock file lies beside the socket, under the same name with ".lock" added.
    const QByteArray lockPath = QFile::encodeName(probe.socketPath() + QStringLiteral(".lock"));
    const int holder = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(holder >= 0);
    // A flock lock belongs to the opened file, not to the process, so it also shuts out another
    // open of the same file on a thread of this process. Closing this single descriptor releases
    // it.
    QCOMPARE(flock(holder, LOCK_EX | LOCK_NB), 0);
    std::future<SingleInstance::Launch> launch = std::async(std::launch::async, [] {
        SingleInstance later(QStringLiteral("ending"));
        const SingleInstance::Launch result = later.launch({QStringLiteral("/a")});
        // The instance ends with this lambda, so its state has to be read here. A Run without a
        // listening socket is turned into NotAnswered, which fails the final comparison.
        return later.isListening() ? result : SingleInstance::Launch::NotAnswered;
    });
    // The launch waits while the claim is held...
    QCOMPARE(launch.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ::close(holder);
    // ...and hears the holder end at once, long before its time to wait runs out.
    QCOMPARE(launch.wait_for(std::chrono::milliseconds(SingleInstance::StartingUpTimeoutMs / 4)),
             std::future_status::ready);
    QCOMPARE(launch.get(), SingleInstance::Launch::Run);
}

void SingleInstanceTest::malformedMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    // Puts the correct length in front, so that a framed row can be refused for its content alone.
    auto framed = [](const QByteArray &body) {
        QByteArray header(4, '\0');
        qToBigEndian(quint32(body.size()), header.data());
        return header + body;
    };
    // The header announces 2147483647 bytes and 64 follow: the refusal has to come from the
    // length, without waiting for the rest.
    QTest::newRow("length over the limit") << QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, 'x');
    QTest::newRow("zero length") << QByteArray(4, '\0');
    QTest::newRow("not a property list") << framed(QByteArray("hello there"));
    const auto plist = [&framed](const QVariantMap &message) {
        return framed(platform::PropertyList::write(message, platform::PropertyList::Format::Binary));
    };
    const QVariantList paths{QStringLiteral("/a")};
    QTest::newRow("unknown action") << plist({{QStringLiteral("paths"), paths}, {QStringLiteral("action"), "print"}});
    QTest::newRow("action that is not text")
        << plist({{QStringLiteral("paths"), paths}, {QStringLiteral("action"), qint64(1)}});
    QTest::newRow("paths that are not strings")
        << framed(QByteArray::fromBase64("YnBsaXN0MDDRAQJVcGF0aHOhAxAHCAsREwAAAAAAAAEBAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAV"));
}

// The hang-up is awaited before the two checks for absence. Made earlier, they would pass merely
// because the listener had not read the message yet.
void SingleInstanceTest::malformedMessages()
{
    QFETCH(QByteArray, message);
    SingleInstance first(QStringLiteral("malformed"));
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    QLocalSocket client;
    client.connectToServer(first.socketPath());
    QVERIFY(client.waitForConnected(5000));
    client.write(message);
    client.flush();
    // The listener hangs up without an answer and hands nothing on.
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QVERIFY(client.readAll().isEmpty());
    QVERIFY(received.isEmpty());
}

void SingleInstanceTest::silentPeersFreezeNothing()
{
    SingleInstance first(QStringLiteral("silent"));
    QCOMPARE(first.listen(), SingleInstance::Claim::Listening);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    // One peer says nothing, another only part of its message.
    QLocalSocket silent;
    silent.connectToServer(first.socketPath());
    QVERIFY(silent.waitForConnected(5000));
    // messageBody gives the body without its length, so the four bytes are put in front here.
    const QByteArray body =
        SingleInstance::messageBody({QStringLiteral("/slow")}, SingleInstance::openAction);
    QByteArray slowMessage(4, '\0');
    qToBigEndian(quint32(body.size()), slowMessage.data());
    slowMessage += body;
    QLocalSocket slow;
    slow.connectToServer(first.socketPath());
    QVERIFY(slow.waitForConnected(5000));
    // Two bytes end in the middle of the length, so the listener cannot know yet how much is to
    // come.
    slow.write(slowMessage.left(2));
    // Writes the two bytes out before the launch starts; otherwise they could still sit in the
    // client's buffer.
    QVERIFY(slow.waitForBytesWritten(5000));

    // A launch meanwhile is answered: the running instance waits for neither peer.
    QVERIFY(handOverFromAnotherThread(QStringLiteral("silent"), {QStringLiteral("/launched")}));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList{QStringLiteral("/launched")});
    // The slow peer is still heard out...
    slow.write(slowMessage.mid(2));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last().first().toStringList(), QStringList{QStringLiteral("/slow")});
    QVERIFY(slow.bytesAvailable() > 0 || slow.waitForReadyRead(5000));
    QCOMPARE(slow.read(1), QByteArray(1, '\x01'));
    // ...and the silent one is hung up on in the end, having handed nothing over.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 30000);
    // The count stays at the launch and the slow peer, so hanging up on the silent one raised no
    // signal.
    QCOMPARE(received.size(), 2);
}

void SingleInstanceTest::launchesStartedTogetherLeaveOneRunning()
{
    // Pairs of real processes through the launch path of the program, each pair in a runtime
    // folder of its own and let go at the same instant: one runs and takes the other's file,
    // the other ends having handed it over.
    constexpr int pairs = 30;
    // Which launch wins depends on timing, so the race is run many times over.
    for (int pair = 0; pair < pairs; ++pair) {
        // A fresh folder keeps locks and sockets of an earlier pair out of this one.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const QString gate = runtime.filePath(QStringLiteral("go"));
        std::array<std::unique_ptr<QProcess>, 2> launches;
        const std::array<QString, 2> files{QStringLiteral("/photos/first.jpg"), QStringLiteral("/photos/second.jpg")};
        // Output arrives in pieces and reading consumes it, so it is gathered here and searched as
        // a whole.
        QByteArray said[2];
        std::array<qint64, 2> processIds{};
        for (std::size_t index = 0; index < launches.size(); ++index) {
            launches[index] = std::make_unique<QProcess>();
            launches[index]->setProcessEnvironment(environment);
            launches[index]->start(QStringLiteral(TL_LAUNCH_CHILD), {gate, files[index]});
            QVERIFY(launches[index]->waitForStarted());
            // Kept now because QProcess reports 0 as the process id once the process has ended.
            processIds[index] = launches[index]->processId();
        }
        // Both have to be waiting at the gate before it opens, or one would get a head start. A
        // timeout or an early end leaves the loop, and the check below it fails.
        for (std::size_t index = 0; index < launches.size(); ++index) {
            while (!said[index].contains("ready") && launches[index]->waitForReadyRead(30000))
                said[index] += launches[index]->readAllStandardOutput();
            QVERIFY(said[index].contains("ready"));
        }
        // An empty file is the signal; the children look for it every 200 microseconds.
        QFile(gate).open(QIODevice::WriteOnly);
        // Done once one has ended and the one still running has said what it received.
        const auto ended = [&launches](std::size_t index) {
            return launches[index]->state() == QProcess::NotRunning;
        };
        QDeadlineTimer deadline(60000);
        // 2 means that nobody has been found to stay yet; the real indexes are 0 and 1.
        std::size_t stayer = 2;
        while (!deadline.hasExpired()) {
            for (std::size_t index = 0; index < 2; ++index) {
                // The short waits take turns, so output and the end of either child are noticed
                // while the other is quiet.
                launches[index]->waitForReadyRead(10);
                said[index] += launches[index]->readAllStandardOutput();
            }
            QVERIFY2(!(said[0].contains("running") && said[1].contains("running")),
                     qPrintable(QStringLiteral("pair %1: both launches run").arg(pair)));
            // True when exactly one has ended. With launch 0 gone the stayer is 1; the loop still
            // goes on until its "received" line has been read, which can come after the other's
            // end.
            if (ended(0) != ended(1)) {
                stayer = ended(0) ? 1 : 0;
                if (said[stayer].contains("received"))
                    break;
            }
            QVERIFY2(!(ended(0) && ended(1)), qPrintable(QStringLiteral("pair %1: neither launch runs").arg(pair)));
        }
        // Reached after the deadline too, with stayer still 2 or with a stayer that reported
        // nothing.
        QVERIFY2(stayer < 2 && said[stayer].contains("received"),
                 qPrintable(QStringLiteral("pair %1: no launch took the other's file: %2 / %3")
                                .arg(pair)
                                .arg(QString::fromUtf8(said[0]), QString::fromUtf8(said[1]))));
        // Needs the check above: 1 - 2 would wrap around in this unsigned type.
        const std::size_t other = 1 - stayer;
        TL_VERIFY_CHILD_LEFT_NO_REPORT(processIds[other],
                                       QStringLiteral("The launch that handed its file over"));
        // The exit code means something only after a normal exit, so that is checked first.
        QCOMPARE(launches[other]->exitStatus(), QProcess::NormalExit);
        // The child returns 0 for a hand-over, 1 when it was not answered and 2 for wrong
        // arguments.
        QCOMPARE(launches[other]->exitCode(), 0);
        // The file must be the other's: if launch 0 stays, its output holds "received
        // /photos/second.jpg".
        QVERIFY(said[stayer].contains("received " + files[other].toUtf8()));
        // The stayer would run its event loop on without end; it is stopped and waited for before
        // its runtime folder is removed.
        launches[stayer]->kill();
        launches[stayer]->waitForFinished();
    }
}
