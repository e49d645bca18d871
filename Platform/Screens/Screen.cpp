#include "Platform/Screens/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace platform {

namespace {

std::optional<QList<Screen>> &fakeScreens()
{
    static std::optional<QList<Screen>> screens;
    return screens;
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
    if (primary && qtScreens.removeOne(primary))
        qtScreens.prepend(primary);
    for (QScreen *screen : std::as_const(qtScreens))
        result.append(Screen(screen->devicePixelRatio()));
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

} // namespace platform
