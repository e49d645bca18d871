#include "Platform/Windows/FrameExtents.h"

#include "Platform/Windows/X11Connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// A window manager answers the request at once when it is idle; a busy one (a loaded machine,
// a compositor redrawing) was seen to take longer than a quarter of a second, and an
// estimate missed then put every dialog a title bar off its place for the whole session.
constexpr int answerMilliseconds = 1000;

std::optional<QMargins> &fakeOfNewWindow()
{
    static std::optional<QMargins> margins;
    return margins;
}

bool windowManagerEstimatesFrames(xcb_connection_t *x11, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t supported = X11Connection::atom("_NET_SUPPORTED");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, request) != atoms + count;
    }
    std::free(reply);
    return found;
}

std::optional<std::array<quint32, 4>> frameExtentsProperty(xcb_connection_t *x11, xcb_window_t window,
                                                           xcb_atom_t extents)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(x11, xcb_get_property(x11, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<std::array<quint32, 4>> values;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        values.emplace();
        std::copy_n(static_cast<const quint32 *>(xcb_get_property_value(reply)), 4, values->begin());
    }
    std::free(reply);
    return values;
}

// Asks for the frame of a window of that type (an _NET_WM_WINDOW_TYPE atom's name) that is
// never shown, made for the question only. Nothing when the window manager did not answer in
// time; no frame when it draws none or estimates none.
std::optional<QMargins> askWindowManager(const char *windowType)
{
    xcb_connection_t *x11 = X11Connection::connection();
    const xcb_window_t root = X11Connection::rootWindow();
    if (!x11 || root == XCB_NONE)
        return QMargins();
    const xcb_atom_t request = X11Connection::atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = X11Connection::atom("_NET_FRAME_EXTENTS");
    if (request == XCB_NONE || extents == XCB_NONE || !windowManagerEstimatesFrames(x11, root, request))
        return QMargins();
    const xcb_window_t probe = xcb_generate_id(x11);
    xcb_create_window(x11, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t typeProperty = X11Connection::atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t type = X11Connection::atom(windowType);
    if (typeProperty != XCB_NONE && type != XCB_NONE)
        xcb_change_property(x11, XCB_PROP_MODE_REPLACE, probe, typeProperty, XCB_ATOM_ATOM, 32, 1, &type);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    xcb_send_event(x11, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x11);
    std::optional<std::array<quint32, 4>> values;
    QElapsedTimer waited;
    waited.start();
    while (!(values = frameExtentsProperty(x11, probe, extents)) && waited.elapsed() < answerMilliseconds)
        QThread::msleep(5);
    xcb_destroy_window(x11, probe);
    xcb_flush(x11);
    if (!values)
        return std::nullopt;
    // Left, right, top, bottom in device pixels.
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const auto points = [scale](quint32 pixels) { return int(std::lround(pixels / scale)); };
    return QMargins(points((*values)[0]), points((*values)[2]), points((*values)[1]), points((*values)[3]));
}

// Under Wayland the compositor draws no frame unless it offers to; Qt draws its own title bar
// and borders around the content instead, and measures them only for a window it has shown.
// A probe of that kind is shown to Qt and destroyed before it ever draws: a surface that never
// had a buffer is never mapped, so nothing appears on the screen.
QMargins askQtDecorations(Qt::WindowType type)
{
    QWindow probe;
    probe.setFlags(type);
    probe.resize(1, 1);
    probe.setVisible(true);
    const QMargins margins = probe.frameMargins();
    probe.destroy();
    return margins;
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The estimate for a new window of that type (an _NET_WM_WINDOW_TYPE atom's name, and the Qt
// window type that is shown so), or the fake one of the tests. Asked once a type: every window
// of a type gets the same frame, and the answer takes a round trip.
QMargins estimateOfNew(const char *windowType, Qt::WindowType qtType)
{
    if (fakeOfNewWindow())
        return *fakeOfNewWindow();
    static QHash<QByteArray, QMargins> asked;
    if (auto found = asked.constFind(windowType); found != asked.constEnd())
        return *found;
    const std::optional<QMargins> answer = onWayland() ? askQtDecorations(qtType) : askWindowManager(windowType);
    // An answer that did not come is asked for again by the next windows of the type, a few
    // times: each question holds the main thread until its answer or its time is up, and a
    // window manager that never answers is taken to draw no frame.
    static QHash<QByteArray, int> unanswered;
    constexpr int questionsUnanswered = 3;
    if (answer || ++unanswered[windowType] >= questionsUnanswered)
        asked.insert(windowType, answer.value_or(QMargins()));
    return answer.value_or(QMargins());
}

} // namespace

QMargins FrameExtents::ofWindow(const QWidget *window)
{
    if (!window || !window->isWindow() || window->isFullScreen()
        || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins measured(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
    if (!measured.isNull())
        return measured;
    switch (window->windowType()) {
    case Qt::Window:
        return ofNewWindow();
    case Qt::Tool:
        // Panels are framed too, by the rules for utility windows. Without the estimate, a panel
        // given its kept frame before it is framed would take the decorations for content and
        // grow by them at every launch.
        return estimateOfNew("_NET_WM_WINDOW_TYPE_UTILITY", Qt::Tool);
    case Qt::Dialog:
    case Qt::Sheet:
        // Dialogs and alerts, placed over their window before they are framed: by their frame.
        return estimateOfNew("_NET_WM_WINDOW_TYPE_DIALOG", Qt::Dialog);
    default:
        return measured;
    }
}

QMargins FrameExtents::ofNewWindow()
{
    return estimateOfNew("_NET_WM_WINDOW_TYPE_NORMAL", Qt::Window);
}

void FrameExtents::setFakeOfNewWindow(std::optional<QMargins> margins)
{
    fakeOfNewWindow() = margins;
}

} // namespace platform
