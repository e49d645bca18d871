/*
 * Turns a named request with a list of paths into a call on the shared application.
 * performService() checks the name and the modal state, then hands over to browse(),
 * displayInSlideshow() or open(). Those three check only for an application and a non-empty list,
 * so the modal check covers requests that come through performService() alone.
 */
#include "Tessellaray/Source/Core/TLServiceHandler.h"

#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLModalState.h"

#include <QApplication>

using platform::SingleInstance;

bool TLServiceHandler::performService(const QString &action, const QStringList &paths)
{
    const bool known = action == SingleInstance::openAction || action == SingleInstance::browseAction
                       || action == SingleInstance::slideshowAction;
    // A request from another launch must not start inside a modal panel or a folder walk.
    if (known && !paths.isEmpty() && TLModalState::isModal()) {
        QApplication::beep();
        // True means that the action's name was recognised, not that files were opened; an unknown
        // name still answers false while a panel is modal.
        return true;
    }
    if (action == SingleInstance::openAction)
        open(paths);
    else if (action == SingleInstance::browseAction)
        browse(paths);
    else if (action == SingleInstance::slideshowAction)
        displayInSlideshow(paths);
    else
        return false;
    return true;
}

void TLServiceHandler::browse(const QStringList &paths)
{
    if (TLApplication *app = TLApplication::sharedApplication(); app && !paths.isEmpty())
        app->browseFilesAtPaths(paths);
}

void TLServiceHandler::displayInSlideshow(const QStringList &paths)
{
    if (TLApplication *app = TLApplication::sharedApplication(); app && !paths.isEmpty())
        app->displayFilesAtPathsInSlideshow(paths);
}

void TLServiceHandler::open(const QStringList &paths)
{
    if (TLApplication *app = TLApplication::sharedApplication(); app && !paths.isEmpty())
        app->openFiles(paths);
}
