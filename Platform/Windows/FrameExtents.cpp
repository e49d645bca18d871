#include "Platform/Windows/FrameExtents.h"

#include "Platform/Windows/X11Connection.h"

#include <QApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// The window types the program shows, as the window manager knows them and as Qt shows them.
struct WindowKind
{
    const char *windowType;
    Qt::WindowType qtType;
};
constexpr WindowKind ordinary{"_NET_WM_WINDOW_TYPE_NORMAL", Qt::Window};
// Panels are framed too, by the rules for utility windows.
constexpr WindowKind utility{"_NET_WM_WINDOW_TYPE_UTILITY", Qt::Tool};
// Dialogs and alerts, placed over their window before they are framed: by their frame.
constexpr WindowKind dialog{"_NET_WM_WINDOW_TYPE_DIALOG", Qt::Dialog};
constexpr WindowKind kinds[] = {ordinary, utility, dialog};

// What is known of the frames of new windows of one type. Every window of a type gets the same
// frame, so a type is asked once, and its answer kept.
struct Estimate
{
    bool asked = false;
    // The window the question is about, never shown, until the answer has come.
    xcb_window_t probe = XCB_NONE;
    std::optional<QMargins> answer;
};

QHash<QByteArray, Estimate> &estimates()
{
    static QHash<QByteArray, Estimate> byType;
    return byType;
}

std::optional<QMargins> &fakeOfNewWindow()
{
    static std::optional<QMargins> margins;
    return margins;
}

FrameExtents::FakeWindowManager &fakeWindowManager()
{
    static FrameExtents::FakeWindowManager windowManager;
    return windowManager;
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

// Sends the window manager the question for the frame of a window of the type, about a window
// made for the question only and never shown; the answer is read later (lookForAnswer). No
// frame is the answer at once when there is no window manager that estimates frames.
void askWindowManager(const char *windowType, Estimate &estimate)
{
    estimate.asked = true;
    xcb_connection_t *x11 = X11Connection::connection();
    const xcb_window_t root = X11Connection::rootWindow();
    const xcb_atom_t request = X11Connection::atom("_NET_REQUEST_FRAME_EXTENTS");
    if (!x11 || root == XCB_NONE || request == XCB_NONE ||
        X11Connection::atom("_NET_FRAME_EXTENTS") == XCB_NONE ||
        !windowManagerEstimatesFrames(x11, root, request)) {
        estimate.answer = QMargins();
        return;
    }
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
    estimate.probe = probe;
}

// Reads the property the window manager sets on the probe as its answer: one round trip to the
// X server, which has it or not, never a wait for the window manager. The probe goes once
// answered.
void lookForAnswer(Estimate &estimate)
{
    xcb_connection_t *x11 = X11Connection::connection();
    if (!x11 || estimate.probe == XCB_NONE)
        return;
    const std::optional<std::array<quint32, 4>> values =
        frameExtentsProperty(x11, estimate.probe, X11Connection::atom("_NET_FRAME_EXTENTS"));
    if (!values)
        return;
    xcb_destroy_window(x11, estimate.probe);
    xcb_flush(x11);
    estimate.probe = XCB_NONE;
    // Left, right, top, bottom in device pixels.
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const auto points = [scale](quint32 pixels) { return int(std::lround(pixels / scale)); };
    estimate.answer =
        QMargins(points((*values)[0]), points((*values)[2]), points((*values)[1]), points((*values)[3]));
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

// The decorations Qt has measured around a framed window; none before.
QMargins measured(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool isDecorated(const QWidget *window)
{
    return window && window->isWindow() && !window->isFullScreen() &&
           !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The answer for a new window of the type (or the fake one of the tests), when it has come.
std::optional<QMargins> answerFor(const WindowKind &kind)
{
    if (fakeOfNewWindow())
        return fakeOfNewWindow();
    Estimate &estimate = estimates()[kind.windowType];
    if (estimate.answer)
        return estimate.answer;
    if (fakeWindowManager()) {
        estimate.asked = true;
        estimate.answer = fakeWindowManager()(kind.windowType);
    } else if (onWayland()) {
        // Qt draws these decorations itself: it answers at once.
        estimate.asked = true;
        estimate.answer = askQtDecorations(kind.qtType);
    } else {
        if (!estimate.asked)
            askWindowManager(kind.windowType, estimate);
        lookForAnswer(estimate);
    }
    return estimate.answer;
}

// Until the window manager has answered for a type: the frame of a shown window of that type
// it has framed, else of an ordinary one, else the answer for an ordinary window; none when
// there is none of them.
QMargins standIn(const WindowKind &kind)
{
    for (Qt::WindowType type : {kind.qtType, Qt::Window}) {
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowType() == type && isDecorated(window)) {
                if (const QMargins frame = measured(window); !frame.isNull())
                    return frame;
            }
        }
    }
    if (kind.qtType == ordinary.qtType)
        return {};
    return answerFor(ordinary).value_or(QMargins());
}

const WindowKind *kindOf(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Window:
        return &ordinary;
    case Qt::Tool:
        // Without the estimate, a panel given its kept frame before it is framed would take the
        // decorations for content and grow by them at every launch.
        return &utility;
    case Qt::Dialog:
    case Qt::Sheet:
        return &dialog;
    default:
        return nullptr;
    }
}

} // namespace

void FrameExtents::askAhead()
{
    if (fakeOfNewWindow() || fakeWindowManager() || onWayland() || !X11Connection::connection())
        return;
    for (const WindowKind &kind : kinds) {
        Estimate &estimate = estimates()[kind.windowType];
        if (!estimate.asked)
            askWindowManager(kind.windowType, estimate);
    }
}

QMargins FrameExtents::ofWindow(const QWidget *window)
{
    if (!isDecorated(window))
        return {};
    if (const QMargins frame = measured(window); !frame.isNull())
        return frame;
    const WindowKind *kind = kindOf(window);
    if (!kind)
        return {};
    if (const std::optional<QMargins> answer = answerFor(*kind))
        return *answer;
    return standIn(*kind);
}

bool FrameExtents::isGuessed(const QWidget *window)
{
    if (!isDecorated(window) || !measured(window).isNull())
        return false;
    const WindowKind *kind = kindOf(window);
    return kind && !answerFor(*kind);
}

QMargins FrameExtents::ofNewWindow()
{
    if (const std::optional<QMargins> answer = answerFor(ordinary))
        return *answer;
    return standIn(ordinary);
}

void FrameExtents::setFakeOfNewWindow(std::optional<QMargins> margins)
{
    fakeOfNewWindow() = margins;
}

void FrameExtents::setFakeWindowManager(FakeWindowManager windowManager)
{
    fakeWindowManager() = std::move(windowManager);
    // The questions and answers so far were the other window manager's. Probes of the real one
    // are left to the X server, which drops them with the connection.
    estimates().clear();
}

} // namespace platform
