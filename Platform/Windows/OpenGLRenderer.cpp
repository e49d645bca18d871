#include "Platform/Windows/OpenGLRenderer.h"

#include "Platform/Windows/X11Connection.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdlib>
#include <iterator>
#include <optional>

namespace platform {

namespace {

bool softwareForced()
{
    const QByteArray always = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    if (!always.isEmpty() && always != "0" && always.toLower() != "false")
        return true;
    const QByteArray gallium = qgetenv("GALLIUM_DRIVER");
    if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swrast")
        return true;
    return qgetenv("QT_OPENGL") == "software";
}

// Whether the X server lets its clients draw on a graphics device: DRI3 or DRI2 (Mesa's
// drivers), or NVIDIA's own GLX. An X server without them (Xvfb, one reached over the network)
// leaves Mesa only its software rasteriser. The three questions go out together: one round trip.
bool x11DirectRendering()
{
    xcb_connection_t *x11 = X11Connection::connection();
    if (!x11)
        return false;
    static const char *const extensions[] = {"DRI3", "DRI2", "NV-GLX"};
    xcb_query_extension_cookie_t cookies[std::size(extensions)];
    for (size_t i = 0; i < std::size(extensions); ++i)
        cookies[i] = xcb_query_extension(x11, uint16_t(qstrlen(extensions[i])), extensions[i]);
    bool present = false;
    for (const xcb_query_extension_cookie_t &cookie : cookies) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(x11, cookie, nullptr);
        present = present || (reply && reply->present);
        std::free(reply);
    }
    return present;
}

bool renderDevice()
{
    const QStringList nodes = QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System);
    return !nodes.isEmpty() || QFile::exists(QStringLiteral("/dev/nvidiactl"));
}

} // namespace

OpenGLRenderer::Kind OpenGLRenderer::expected()
{
    static std::optional<Kind> kind;
    if (kind)
        return *kind;
    const QString platformName = QGuiApplication::platformName();
    if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal"))
        kind = Kind::None;
    else if (softwareForced())
        kind = Kind::Software;
    else if (X11Connection::connection())
        kind = x11DirectRendering() ? Kind::Hardware : Kind::Software;
    else
        kind = renderDevice() ? Kind::Hardware : Kind::Software;
    return *kind;
}

} // namespace platform
