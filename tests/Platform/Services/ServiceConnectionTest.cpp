#include "tests/Platform/Services/ServiceConnectionTest.h"

#include "Platform/Services/ServiceConnection.h"
#include "Platform/Services/ServiceError.h"

#include <QCoreApplication>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <unistd.h>

using platform::Error;
using platform::ServiceConnection;
using platform::ServiceError;
using namespace std::chrono_literals;

namespace {

const QString companion = QStringLiteral(TL_SERVICE_TEST_COMPANION);

// What came back for one request.
struct Outcome
{
    QList<QVariantMap> replies;
    std::optional<QVariantMap> final;
    std::optional<Error> error;
    int calls = 0;

    bool done() const { return final || error; }
};

std::shared_ptr<Outcome> send(ServiceConnection &connection, const QVariantMap &request,
                              std::chrono::milliseconds limit = 10s, quint64 *id = nullptr)
{
    auto outcome = std::make_shared<Outcome>();
    const quint64 sent = connection.send(
        request, limit,
        [outcome](const QVariantMap &reply, bool isFinal) {
            ++outcome->calls;
            if (isFinal)
                outcome->final = reply;
            else
                outcome->replies.append(reply);
        },
        [outcome](const Error &error) {
            ++outcome->calls;
            outcome->error = error;
        });
    if (id)
        *id = sent;
    return outcome;
}

QVariantMap action(const QString &name, const QVariantMap &more = {})
{
    QVariantMap request = more;
    request.insert(QStringLiteral("action"), name);
    return request;
}

// A zombie counts: a process is gone once it has been waited for.
bool isRunning(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

qint64 companionPid(ServiceConnection &connection)
{
    const auto outcome = send(connection, action(QStringLiteral("pid")));
    if (!QTest::qWaitFor([&] { return outcome->done(); }, 10000) || !outcome->final)
        return -1;
    return outcome->final->value(QStringLiteral("pid")).toLongLong();
}

} // namespace

void ServiceConnectionTest::repliesAndMessages()
{
    ServiceConnection connection(companion);
    QSignalSpy messages(&connection, &ServiceConnection::messageReceived);
    QCOMPARE(connection.state(), ServiceConnection::State::Idle);

    const auto series = send(connection, action(QStringLiteral("series"), {{QStringLiteral("count"), 3}}));
    quint64 messagesId = 0;
    const auto talking = send(connection, action(QStringLiteral("messages")), 10s, &messagesId);
    QCOMPARE(connection.state(), ServiceConnection::State::Running);
    QCOMPARE(connection.requestsInFlight(), 2);
    QTRY_VERIFY(series->done() && talking->done());

    QCOMPARE(series->replies.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(series->replies[i].value(QStringLiteral("index")).toInt(), i);
    QCOMPARE(series->final->value(QStringLiteral("done")).toBool(), true);
    QCOMPARE(series->calls, 4);
    QVERIFY(!series->error);

    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0][0].toULongLong(), messagesId);
    QCOMPARE(messages[0][1].toMap().value(QStringLiteral("about")).toString(), QStringLiteral("request"));
    QCOMPARE(messages[1][0].toULongLong(), quint64(0));
    QCOMPARE(connection.requestsInFlight(), 0);
    // The companion stays for the next request.
    QCOMPARE(connection.state(), ServiceConnection::State::Running);
}

void ServiceConnectionTest::everyMessagePushesTheLimitBack()
{
    ServiceConnection connection(companion);
    // Started first, so its start-up does not count against the limit.
    QVERIFY(companionPid(connection) > 0);
    // Five replies 300 ms apart take 1.5 s, three times the limit, yet none is late.
    const auto series = send(connection, action(QStringLiteral("series"), {{QStringLiteral("count"), 5}, {QStringLiteral("pause"), 300}}), 900ms);
    QTRY_VERIFY_WITH_TIMEOUT(series->done(), 10000);
    QVERIFY2(!series->error, qPrintable(series->error ? series->error->localizedDescription() : QString()));
    QCOMPARE(series->replies.size(), 5);

    // One silent pause longer than the limit is late.
    const auto slow = send(connection, action(QStringLiteral("sleep"), {{QStringLiteral("pause"), 3000}}), 500ms);
    QTRY_VERIFY_WITH_TIMEOUT(slow->done(), 10000);
    QVERIFY(slow->error);
    QCOMPARE(slow->error->code(), qint64(ServiceError::TimedOut));
}

void ServiceConnectionTest::strayOutputOfTheCompanionIsNoFrame()
{
    ServiceConnection connection(companion);
    const auto outcome = send(connection, action(QStringLiteral("stdout")));
    QTRY_VERIFY(outcome->done());
    QVERIFY(outcome->final);
}

void ServiceConnectionTest::failingCompanions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("code");
    QTest::newRow("killed with SIGKILL") << QStringLiteral("kill") << qint64(ServiceError::Crashed);
    QTest::newRow("exits") << QStringLiteral("exit") << qint64(ServiceError::Crashed);
    QTest::newRow("hangs") << QStringLiteral("hang") << qint64(ServiceError::TimedOut);
    QTest::newRow("length out of bounds") << QStringLiteral("hugeLength") << qint64(ServiceError::BadMessage);
    QTest::newRow("no property list") << QStringLiteral("garbage") << qint64(ServiceError::BadMessage);
    QTest::newRow("no envelope") << QStringLiteral("noEnvelope") << qint64(ServiceError::BadMessage);
}

void ServiceConnectionTest::failingCompanions()
{
    QFETCH(QString, name);
    QFETCH(qint64, code);
    ServiceConnection connection(companion);
    const qint64 firstPid = companionPid(connection);
    QVERIFY(firstPid > 0);

    // A request waiting behind the failing one fails with it.
    const auto failing = send(connection, action(name), 1500ms);
    const auto waiting = send(connection, action(QStringLiteral("echo")), 60s);
    QTRY_VERIFY_WITH_TIMEOUT(failing->done() && waiting->done(), 15000);
    QVERIFY(failing->error);
    QCOMPARE(failing->error->domain(), ServiceError::domain);
    QCOMPARE(failing->error->code(), code);
    QVERIFY(waiting->error);
    QCOMPARE(waiting->error->code(), code);
    QCOMPARE(failing->calls, 1);
    QCOMPARE(waiting->calls, 1);
    QCOMPARE(connection.state(), ServiceConnection::State::Idle);
    QCOMPARE(connection.processId(), 0);

    // The next request is served by a new companion.
    const qint64 secondPid = companionPid(connection);
    QVERIFY(secondPid > 0);
    QVERIFY(secondPid != firstPid);
}

void ServiceConnectionTest::cancelReachesTheCompanion()
{
    ServiceConnection connection(companion);
    QSignalSpy messages(&connection, &ServiceConnection::messageReceived);
    quint64 id = 0;
    // A limit no busy machine reaches: what is checked is the cancel, not the companion's pace.
    const auto outcome = send(connection, action(QStringLiteral("waitForCancel")), 60s, &id);
    // Cancelled only once the companion says it holds the request.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
    QCOMPARE(messages[0][1].toMap().value(QStringLiteral("waiting")).toULongLong(), id);
    const qint64 serving = connection.processId();
    connection.cancel(id);
    // Forgotten at once: no limit of it is left to end the companion.
    QCOMPARE(connection.requestsInFlight(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 30000);
    QCOMPARE(messages[1][1].toMap().value(QStringLiteral("cancelled")).toULongLong(), id);
    // The cancelled request is nobody's: the same companion serves the next one, and no
    // handler of the cancelled one has run by the time that answer is in.
    QCOMPARE(companionPid(connection), serving);
    QCOMPARE(outcome->calls, 0);
    QCOMPARE(connection.state(), ServiceConnection::State::Running);
}

void ServiceConnectionTest::missingExecutableFailsLater()
{
    ServiceConnection connection(QStringLiteral("/nonexistent/companion"));
    const auto outcome = send(connection, action(QStringLiteral("echo")));
    // Never from within send(): the caller finishes its own bookkeeping first.
    QCOMPARE(outcome->calls, 0);
    QTRY_VERIFY(outcome->done());
    QCOMPARE(outcome->error->code(), qint64(ServiceError::FailedToStart));
    QCOMPARE(connection.state(), ServiceConnection::State::Idle);
}

void ServiceConnectionTest::startBeforeTheFirstRequest()
{
    ServiceConnection connection(companion);
    QVERIFY(connection.start());
    QCOMPARE(connection.state(), ServiceConnection::State::Running);
    const qint64 started = connection.processId();
    QVERIFY(started != 0);
    // Started once: a second start and the first request find the same companion.
    QVERIFY(connection.start());
    QCOMPARE(connection.processId(), started);
    QCOMPARE(companionPid(connection), started);

    ServiceConnection missing(QStringLiteral("/nonexistent/companion"));
    QVERIFY(!missing.start());
    QCOMPARE(missing.state(), ServiceConnection::State::Idle);
    connection.invalidate();
    QVERIFY(!connection.start());
    QCOMPARE(connection.processId(), 0);
}

void ServiceConnectionTest::requestsThatCannotTravel()
{
    ServiceConnection connection(companion);
    const auto outcome = send(connection, {{QStringLiteral("point"), QPoint(1, 2)}});
    QCOMPARE(outcome->calls, 0);
    QTRY_VERIFY(outcome->done());
    QCOMPARE(outcome->error->code(), qint64(ServiceError::BadRequest));
    // Nothing was started for it.
    QCOMPARE(connection.processId(), 0);
}

void ServiceConnectionTest::invalidateFailsInFlightAndLater()
{
    ServiceConnection connection(companion);
    const auto inFlight = send(connection, action(QStringLiteral("sleep"), {{QStringLiteral("pause"), 5000}}));
    QTRY_VERIFY(connection.processId() != 0);
    connection.invalidate();
    QCOMPARE(connection.state(), ServiceConnection::State::Invalidated);
    const auto later = send(connection, action(QStringLiteral("echo")));
    QTRY_VERIFY(inFlight->done() && later->done());
    QCOMPARE(inFlight->error->code(), qint64(ServiceError::Invalidated));
    QCOMPARE(later->error->code(), qint64(ServiceError::Invalidated));
    QCOMPARE(connection.processId(), 0);
}

void ServiceConnectionTest::failedStartsReachTheWaitingRequests_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("startable");
    QTest::newRow("executable missing") << QStringLiteral("/nonexistent/companion") << false;
    // There to start, but its interpreter is not: the start fails once it is under way.
    QTest::newRow("interpreter missing") << QStringLiteral("interpreted") << true;
}

void ServiceConnectionTest::failedStartsReachTheWaitingRequests()
{
    QFETCH(QString, executable);
    QFETCH(bool, startable);
    QTemporaryDir folder;
    if (!executable.startsWith(QLatin1Char('/'))) {
        executable = folder.filePath(executable);
        QFile script(executable);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/nonexistent/interpreter\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    ServiceConnection connection(executable);
    QCOMPARE(connection.start(), startable);
    // Both wait for the start, and both learn that it failed.
    const auto first = send(connection, action(QStringLiteral("echo")));
    const auto second = send(connection, action(QStringLiteral("pid")));
    QCOMPARE(first->calls + second->calls, 0);
    QTRY_VERIFY(first->done() && second->done());
    const QString said = QStringLiteral("The companion %1 could not be started: ").arg(executable);
    for (const auto &outcome : {first, second}) {
        QCOMPARE(outcome->calls, 1);
        QVERIFY(outcome->error);
        QCOMPARE(outcome->error->code(), qint64(ServiceError::FailedToStart));
        const QString message = outcome->error->localizedDescription();
        QVERIFY2(message.startsWith(said) && message.size() > said.size(), qPrintable(message));
    }
    QCOMPARE(connection.state(), ServiceConnection::State::Idle);
    QCOMPARE(connection.processId(), 0);
}

void ServiceConnectionTest::requestsWaitForTheStartingCompanion()
{
    ServiceConnection connection(companion);
    QVERIFY(connection.start());
    // Sent while the companion starts; the first, cancelled before it has started, never
    // reaches it (it would end the companion, which serves one request at a time in order).
    quint64 cancelledId = 0;
    const auto cancelled = send(connection, action(QStringLiteral("exit")), 10s, &cancelledId);
    connection.cancel(cancelledId);
    const auto served = send(connection, action(QStringLiteral("pid")));
    QTRY_VERIFY(served->done());
    QVERIFY2(served->final, qPrintable(served->error ? served->error->localizedDescription() : QString()));
    QCOMPARE(served->final->value(QStringLiteral("pid")).toLongLong(), connection.processId());
    QCOMPARE(cancelled->calls, 0);
}

void ServiceConnectionTest::companionThatStaysIsKilled_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("connection invalidated") << false;
    QTest::newRow("connection destroyed") << true;
}

void ServiceConnectionTest::companionThatStaysIsKilled()
{
    QFETCH(bool, destroy);
    auto connection = std::make_unique<ServiceConnection>(companion);
    const qint64 pid = companionPid(*connection);
    QVERIFY(pid > 0);
    // A request it never gives up keeps it from leaving when its input closes.
    QSignalSpy messages(connection.get(), &ServiceConnection::messageReceived);
    send(*connection, action(QStringLiteral("hang")), 60s);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
    if (destroy)
        connection.reset();
    else
        connection->invalidate();
    // Nothing waited for it to go...
    QVERIFY(isRunning(pid));
    // ...it is killed when its time to leave is up, and its process is deleted, with nothing
    // of the connection touched (a destroyed one is gone by then).
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 30000);
    QTRY_VERIFY(qApp->findChildren<QProcess *>().isEmpty());
    if (connection)
        QCOMPARE(connection->processId(), 0);
}

void ServiceConnectionTest::nothingIsLeftRunningAtTheProgramsEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ended before the program ends") << QStringLiteral("ended");
    QTest::newRow("ended with the application object") << QStringLiteral("owned");
}

void ServiceConnectionTest::nothingIsLeftRunningAtTheProgramsEnd()
{
    QFETCH(QString, how);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TL_SERVICE_PROGRAM_END), {companion, how});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const qint64 pid = program.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);
    const bool left = isRunning(pid);
    if (left)
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY(!left);
}
