#include "Tessellaray/Source/Core/TLServiceHandler.h"

#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Core/TLApplication.h"

using platform::SingleInstance;

bool TLServiceHandler::performService(const QString &action, const QStringList &paths)
{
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
