#include "TessellarayCrashReporter/TLCRApplication.h"

#include <QApplication>

// Started by the crash hook of the program after it wrote the backtrace.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessellaray Crash Reporter"));
    QApplication::setQuitOnLastWindowClosed(false);
    TLCRApplication reporter;
    reporter.applicationDidFinishLaunching();
    return QApplication::exec();
}
