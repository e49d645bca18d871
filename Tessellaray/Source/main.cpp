#include "Tessellaray/Source/Core/TLApplication.h"

#include <QTimer>

int main(int argc, char **argv)
{
    // Window placement needs X11; on a Wayland session the program runs through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    TLApplication app(argc, argv);
    app.checkBuild();
    // The application shell is not there yet: start, prepare the preferences and quit.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
