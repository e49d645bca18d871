#include "tests/LeakCheck/SlotLeaker.h"

#include <QCoreApplication>
#include <QTimer>

// Calls SlotLeaker::takeFrame twice through Qt Core's queued calls and quits: the first frame
// is lost, and the leak report at exit must name the slot (see CMakeLists.txt).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SlotLeaker leaker;
    for (int call = 0; call < 2; ++call)
        QMetaObject::invokeMethod(&leaker, &SlotLeaker::takeFrame, Qt::QueuedConnection);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
