// A companion for the connection's tests: each request's "action" makes it behave well or
// fail in one of the ways a real companion can.
#include "Platform/Services/ServiceFrame.h"
#include "Platform/Services/ServiceMain.h"

#include <QThread>
#include <QtEndian>

#include <csignal>

#include <unistd.h>

using platform::ServiceMain;
using platform::ServiceRequest;

namespace {

QVariantMap handle(const ServiceRequest &request)
{
    const QVariantMap body = request.body();
    const QString action = body.value(QStringLiteral("action")).toString();
    const int count = body.value(QStringLiteral("count")).toInt();
    const int pause = body.value(QStringLiteral("pause")).toInt();
    if (action == QLatin1String("series")) {
        for (int i = 0; i < count; ++i) {
            QThread::msleep(ulong(pause));
            request.reply({{QStringLiteral("index"), i}});
        }
        return {{QStringLiteral("done"), true}};
    }
    if (action == QLatin1String("messages")) {
        request.sendMessage({{QStringLiteral("about"), QStringLiteral("request")}});
        ServiceMain::sendMessage({{QStringLiteral("about"), QStringLiteral("nothing")}});
        return {{QStringLiteral("done"), true}};
    }
    if (action == QLatin1String("pid"))
        return {{QStringLiteral("pid"), qint64(::getpid())}};
    if (action == QLatin1String("sleep")) {
        QThread::msleep(ulong(pause));
        return {{QStringLiteral("slept"), pause}};
    }
    if (action == QLatin1String("hang")) {
        // Says when it hangs, so that a test ends a companion it knows to be stuck.
        ServiceMain::sendMessage({{QStringLiteral("hanging"), qint64(request.id())}});
        for (;;)
            QThread::sleep(1);
    }
    if (action == QLatin1String("waitForCancel")) {
        // Says when it waits, so that the test cancels a request the companion holds.
        ServiceMain::sendMessage({{QStringLiteral("waiting"), qint64(request.id())}});
        while (!request.isCancelled())
            QThread::msleep(10);
        ServiceMain::sendMessage({{QStringLiteral("cancelled"), qint64(request.id())}});
        return {};
    }
    if (action == QLatin1String("kill"))
        ::raise(SIGKILL);
    if (action == QLatin1String("exit"))
        ::_exit(3);
    if (action == QLatin1String("hugeLength")) {
        QByteArray length(4, Qt::Uninitialized);
        qToBigEndian(quint32(0xFFFFFFF0), length.data());
        ServiceMain::writeRaw(length);
        QThread::sleep(30);
    }
    if (action == QLatin1String("garbage")) {
        ServiceMain::writeRaw(QByteArray::fromHex("00000005") + "hello");
        QThread::sleep(30);
    }
    if (action == QLatin1String("noEnvelope")) {
        ServiceMain::writeRaw(platform::ServiceFrame::encode({{QStringLiteral("hello"), 1}}));
        QThread::sleep(30);
    }
    if (action == QLatin1String("stdout")) {
        // Stray printing of a library must not reach the program.
        std::printf("not a frame\n");
        std::fflush(stdout);
        return {{QStringLiteral("done"), true}};
    }
    return body;
}

} // namespace

int main()
{
    return ServiceMain::run(ServiceMain::Options{}, handle);
}
