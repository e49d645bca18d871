// Helper of the screen-saver end-to-end test: the X server's screen saver as the server sees
// it, through the screen saver extension, on the display in $DISPLAY.
//
//   e2e-screen-saver timeout SECONDS   makes the saver start after that many seconds without
//                                      input (the server keeps it only while it does not
//                                      reset, so run Xvfb with -noreset)
//   e2e-screen-saver state             prints "on", "off" or "disabled", then the seconds
//                                      since the last input ("off 3.25")
// Exits 1 without a display or the extension, 2 on a wrong command line.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const bool setTimeout = argc == 3 && std::strcmp(argv[1], "timeout") == 0;
    const bool queryState = argc == 2 && std::strcmp(argv[1], "state") == 0;
    if (!setTimeout && !queryState) {
        std::fputs("usage: e2e-screen-saver timeout SECONDS | state\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        std::fputs("e2e-screen-saver: no X server with the screen saver extension\n", stderr);
        return 1;
    }
    if (setTimeout) {
        XSetScreenSaver(display, std::atoi(argv[2]), 0, DontPreferBlanking, AllowExposures);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    const char *state = info->state == ScreenSaverOn ? "on" : info->state == ScreenSaverOff ? "off" : "disabled";
    std::printf("%s %.2f\n", state, double(info->idle) / 1000.0);
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
