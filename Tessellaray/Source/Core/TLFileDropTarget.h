#pragma once

#include "Platform/Geometry/Point.h"

#include <QStringList>

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

// What a document view does with files dragged onto it from other programs: the open bezel
// follows the drag, and a drop opens the files as documents of their own. Drags that start in
// this program (a browser's items) are refused. A view keeps one and hands it its drag events.
class TLFileDropTarget
{
public:
    // Where dropped files go: by default the application object; tests put a stand-in here.
    struct FileOpener
    {
        std::function<bool(const QStringList &paths)> canOpen;
        std::function<void(const QStringList &paths)> open;
    };
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

    // A drag over the view: refused when its source is in this program (source non-null),
    // otherwise the open bezel follows it (screenPoint: y-up screen coordinates).
    bool draggingEntered(const QObject *source, platform::Point screenPoint);
    bool draggingUpdated(const QObject *source, platform::Point screenPoint);
    void draggingExited();
    // Whether the drop holds files that some document type opens; hides the bezel when not.
    bool prepareForDragOperation(const QMimeData *mimeData);
    // Opens the dropped files (bringing the view's window forward when the drop came from
    // another program); always answers true, as the drop has been taken.
    bool performDragOperation(const QMimeData *mimeData, QWidget *view);
    void concludeDragOperation();

    // The local files of a drag.
    static QStringList filePaths(const QMimeData *mimeData);

    // The view's drag events, answered with the operations above.
    void dragEnterEvent(QWidget *view, QDragEnterEvent *event);
    void dragMoveEvent(QWidget *view, QDragMoveEvent *event);
    void dragLeaveEvent(QDragLeaveEvent *event);
    void dropEvent(QWidget *view, QDropEvent *event);

private:
    FileOpener m_fileOpener;
};
