/*
 * Shows a drop label and turns the window's events into requests to the application: a close
 * becomes a request to terminate, dropped local files are opened.
 */
#include "Platform/Windows/MainMenuWindow.h"

#include "Platform/Application/Application.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace platform {

MainMenuWindow::MainMenuWindow(QWidget *parent) : Window(parent)
{
    setExcludedFromWindowsMenu(true);
    setAcceptDrops(true);
    auto *label = new QLabel(tr("Drop pictures, movies or folders here"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    setCentralWidget(label);
    resize(480, 160);
}

std::optional<bool> MainMenuWindow::windowShouldClose()
{
    // The program never quits just because a window closed: this asks the quit question.
    if (auto *app = Application::shared())
        app->terminate(this);
    // An explicit false makes performClose() stop before close(); nullopt would let the window
    // close.
    return false;
}

void MainMenuWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainMenuWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Entering drags are accepted for any URL, so the sorting happens here: a file and a web
        // link dropped together open just the file.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    if (auto *app = Application::shared())
        app->openFiles(paths);
}

} // namespace platform
