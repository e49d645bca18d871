// A program that ends while its companion holds a request it never gives up, so that the
// companion does not leave when its input closes. Prints the companion's process id and ends.
// Usage: service-program-end COMPANION ended|owned
//   ended: the connection is invalidated as the program ends, then destroyed before the
//          application object (the companion is still leaving then);
//   owned: the connection belongs to the application object and goes with it.
#include "Platform/Services/ServiceConnection.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

using platform::ServiceConnection;
using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const bool owned = arguments.at(2) == QLatin1String("owned");
    std::unique_ptr<ServiceConnection> ended;
    ServiceConnection *connection = nullptr;
    if (owned) {
        connection = new ServiceConnection(arguments.at(1), {}, &application);
    } else {
        ended = std::make_unique<ServiceConnection>(arguments.at(1));
        connection = ended.get();
    }
    int status = 1;
    QObject::connect(connection, &ServiceConnection::messageReceived, &application,
                     [&](quint64, const QVariantMap &message) {
                         if (!message.contains(QStringLiteral("hanging")))
                             return;
                         if (!owned)
                             connection->invalidate();
                         status = 0;
                         QCoreApplication::quit();
                     });
    connection->send({{QStringLiteral("action"), QStringLiteral("pid")}}, 30s,
                     [&](const QVariantMap &reply, bool isFinal) {
                         if (!isFinal)
                             return;
                         std::printf("%lld\n", reply.value(QStringLiteral("pid")).toLongLong());
                         std::fflush(stdout);
                         connection->send({{QStringLiteral("action"), QStringLiteral("hang")}}, 60s, {}, {});
                     },
                     [](const platform::Error &) { QCoreApplication::exit(1); });
    const int code = application.exec();
    return code != 0 ? code : status;
}
