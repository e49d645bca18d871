#include "Tessellaray/Source/Core/TLWindow.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

namespace {

QString positionKey(const QString &name)
{
    return QStringLiteral("TLWindowPosition %1").arg(name);
}

} // namespace

void TLWindow::saveTopLeftUsingName(const platform::Window *window, const QString &name)
{
    if (!window)
        return;
    TLPreferences::setObject(platform::stringFromPoint(TopLeftOfRect(window->frame())), positionKey(name));
}

bool TLWindow::setTopLeftUsingName(platform::Window *window, const QString &name)
{
    const QVariant stored = TLPreferences::objectForKey(positionKey(name));
    if (!window || stored.typeId() != QMetaType::QString)
        return false;
    window->setFrameTopLeftPoint(platform::pointFromString(stored.toString()));
    return true;
}
