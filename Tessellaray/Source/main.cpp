#include "Tessellaray/Source/Core/TLApplication.h"

int main(int argc, char **argv)
{
    // Window placement needs X11; on a Wayland session the program runs through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    TLApplication app(argc, argv);
    return app.run();
}
