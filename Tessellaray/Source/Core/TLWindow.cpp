/*
 * Keeps window positions and frames in the preferences as text and reads them back. A save
 * function and its reader share one key helper, so a changed key format orphans what was stored
 * before. A stored value of another type than string counts as nothing stored.
 */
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

QString frameKey(const QString &name)
{
    return QStringLiteral("Window Frame %1").arg(name);
}

} // namespace

void TLWindow::saveTopLeftUsingName(const platform::Window *window, const QString &name)
{
    if (!window)
        return;
    // Frames are y-up, so their origin is the bottom-left corner. The top-left is kept instead, so
    // that a window restored with another height still has its title bar where it was.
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

void TLWindow::saveFrameUsingName(const platform::Rect &frame, const QString &name)
{
    TLPreferences::setObject(platform::stringFromRect(frame), frameKey(name));
}

std::optional<platform::Rect> TLWindow::frameUsingName(const QString &name)
{
    const QVariant stored = TLPreferences::objectForKey(frameKey(name));
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const platform::Rect frame = platform::rectFromString(stored.toString());
    if (frame.isEmpty())
        return std::nullopt;
    return frame;
}
