/*
 * Turns a view's Qt drag events into the steps of a drop: refuse or follow the drag, check the
 * files, open them and put the bezel away. Enter and move events run the same test on the drag's
 * source and accept or ignore the event by its answer. A drop prepares, performs and concludes in
 * that order, and concludes even when the files are refused, so the bezel does not stay behind.
 * The only state kept is the opener set by the owner.
 */
#include "Tessellaray/Source/Core/TLFileDropTarget.h"

#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLOpenBezel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

using platform::Point;

bool TLFileDropTarget::draggingEntered(const QObject *source, Point screenPoint)
{
    // Our own drags (a browser's items) are not opened by dropping them here.
    if (source)
        return false;
    TLOpenBezel::sharedInstance()->showAtPoint(screenPoint);
    return true;
}

bool TLFileDropTarget::draggingUpdated(const QObject *source, Point screenPoint)
{
    // The source is tested afresh and the bezel shown again at the new point.
    return draggingEntered(source, screenPoint);
}

void TLFileDropTarget::draggingExited()
{
    TLOpenBezel::sharedInstance()->hide();
}

void TLFileDropTarget::concludeDragOperation()
{
    TLOpenBezel::sharedInstance()->hide();
}

QStringList TLFileDropTarget::filePaths(const QMimeData *mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    // Other URLs are left out silently: two files and a web link give two paths.
    for (const QUrl &url : mimeData->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

bool TLFileDropTarget::prepareForDragOperation(const QMimeData *mimeData)
{
    const QStringList paths = filePaths(mimeData);
    bool accepted = false;
    if (!paths.isEmpty()) {
        // The two functions of the opener are tested separately, so setting one still leaves the
        // other to the application. With neither an opener nor an application the drop is refused.
        if (m_fileOpener.canOpen)
            accepted = m_fileOpener.canOpen(paths);
        else if (const TLApplication *app = TLApplication::sharedApplication())
            accepted = app->canOpenFilesAtPaths(paths);
    }
    if (!accepted)
        TLOpenBezel::sharedInstance()->hide();
    return accepted;
}

bool TLFileDropTarget::performDragOperation(const QMimeData *mimeData, QWidget *view)
{
    const QStringList paths = filePaths(mimeData);
    if (paths.isEmpty())
        return true;
    // Files dropped from another program bring this one forward.
    if (!QApplication::activeWindow() && view)
        view->window()->activateWindow();
    if (m_fileOpener.open)
        m_fileOpener.open(paths);
    else if (TLApplication *app = TLApplication::sharedApplication())
        app->openFilesAtPaths(paths);
    return true;
}

namespace {

Point screenPointOf(const QWidget *view, const QDropEvent *event)
{
    // The event's position is relative to the view, so it goes through Qt's global coordinates
    // first.
    return platform::Screen::fromQtGlobalPoint(view->mapToGlobal(event->position().toPoint()));
}

// The drop opens the files in this program, whatever the source proposed.
void acceptDrop(QDropEvent *event)
{
    // A source told that its files were moved may delete them, so copy is reported wherever it is
    // offered.
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace

void TLFileDropTarget::dragEnterEvent(QWidget *view, QDragEnterEvent *event)
{
    if (draggingEntered(event->source(), screenPointOf(view, event)))
        acceptDrop(event);
    else
        event->ignore();
}

void TLFileDropTarget::dragMoveEvent(QWidget *view, QDragMoveEvent *event)
{
    if (draggingUpdated(event->source(), screenPointOf(view, event)))
        acceptDrop(event);
    else
        event->ignore();
}

void TLFileDropTarget::dragLeaveEvent(QDragLeaveEvent *event)
{
    draggingExited();
    event->accept();
}

void TLFileDropTarget::dropEvent(QWidget *view, QDropEvent *event)
{
    if (prepareForDragOperation(event->mimeData())) {
        performDragOperation(event->mimeData(), view);
        acceptDrop(event);
    } else {
        event->ignore();
    }
    concludeDragOperation();
}
