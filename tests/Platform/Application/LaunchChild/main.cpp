// A launch as the program makes it, without the program's windows: says "ready" and waits until
// the gate file exists, so that two of them go at the same instant however long each took to
// load, then goes through the program's launch path with one file. Prints "running" when it
// stays, and "received <paths>" for each hand-over it takes; ends with 0 once the running one
// took its file, 1 when that one did not answer.
// Run as: single-instance-launch <gate file> <file>
#include "Platform/Application/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using platform::SingleInstance;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(arguments.at(1)))
        QThread::usleep(200);

    SingleInstance instance;
    switch (instance.launch({arguments.at(2)})) {
    case SingleInstance::Launch::Run:
        break;
    case SingleInstance::Launch::HandedOver:
        return 0;
    case SingleInstance::Launch::NotAnswered:
        return 1;
    }
    std::printf("running\n");
    std::fflush(stdout);
    QObject::connect(&instance, &SingleInstance::pathsReceived, &app, [](const QStringList &paths) {
        std::printf("received %s\n", qUtf8Printable(paths.join(QLatin1Char(' '))));
        std::fflush(stdout);
    });
    return app.exec();
}
