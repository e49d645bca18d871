/*
 * Lists the attached screens and converts between Qt's y-down coordinates and the program's y-up
 * ones. Each conversion flips y over primaryHeight(), which reads the same source as screens():
 * the fake list if one is set, otherwise the window system.
 */
#include "Platform/Screens/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>

namespace platform {

namespace {

std::optional<QList<Screen>> &fakeScreens()
{
    // An empty optional means no fake list is set, whereas a set but empty list stands for a
    // machine without screens.
    static std::optional<QList<Screen>> screens;
    return screens;
}

// The height that y-up coordinates are turned over: that of the primary screen.
double primaryHeight()
{
    if (fakeScreens())
        return fakeScreens()->isEmpty() ? 0.0 : fakeScreens()->first().frame().size.height;
    // The cast also fails for a plain QCoreApplication, which has no screens to ask about.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0.0;
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0.0;
}

} // namespace

QList<Screen> Screen::screens()
{
    if (fakeScreens())
        return *fakeScreens();
    QList<Screen> result;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return result;
    QList<QScreen *> qtScreens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    // Qt's order is not relied on: the primary screen is moved to the front.
    if (primary && qtScreens.removeOne(primary))
        qtScreens.prepend(primary);
    for (QScreen *screen : std::as_const(qtScreens))
        result.append(Screen(fromQtGlobal(screen->geometry()), fromQtGlobal(screen->availableGeometry()),
                             screen->devicePixelRatio()));
    return result;
}

void Screen::setFakeScreens(const QList<Screen> &screens)
{
    fakeScreens() = screens;
}

void Screen::clearFakeScreens()
{
    fakeScreens().reset();
}

Rect Screen::fromQtGlobal(const QRect &rect)
{
    // The bottom edge becomes the origin, so the height is subtracted too. With a primary height
    // of 1080, a Qt rectangle at y 50 and 300 high gets y 730.
    return Rect(rect.x(), primaryHeight() - rect.y() - rect.height(), rect.width(), rect.height());
}

Point Screen::fromQtGlobalPoint(const QPoint &point)
{
    return Point{double(point.x()), primaryHeight() - point.y()};
}

QRect Screen::toQtGlobal(const Rect &rect)
{
    // The inverse starts from the top edge: y 730 and height 300 give maxY 1030, and 1080 - 1030
    // is Qt's y 50 again.
    const double top = primaryHeight() - rect.maxY();
    return QRect(int(std::lround(rect.minX())), int(std::lround(top)), int(std::lround(rect.size.width)),
                 int(std::lround(rect.size.height)));
}

} // namespace platform
