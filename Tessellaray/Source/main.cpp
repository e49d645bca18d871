#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QFileInfo>
#include <QTimer>

int main(int argc, char **argv)
{
    // Window placement needs X11; on a Wayland session the program runs through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    TLApplication app(argc, argv);
    // Qt has taken its own options out: what is left are files to open, made absolute here
    // because the running instance works in another folder.
    QStringList paths;
    for (const QString &argument : app.arguments().mid(1))
        paths.append(QFileInfo(argument).absoluteFilePath());

    platform::SingleInstance instance;
    if (instance.handOver(paths))
        return 0;
    instance.listen();
    QObject::connect(&instance, &platform::SingleInstance::pathsReceived, &app, &TLApplication::openFiles);
    if (!paths.isEmpty())
        QTimer::singleShot(0, &app, [&app, paths] { app.openFiles(paths); });
    return app.run();
}
