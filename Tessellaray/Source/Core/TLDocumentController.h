#pragma once

#include "Platform/Application/Application.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <QHash>

#include <functional>
#include <optional>

class QTimer;

namespace platform {
class MenuItem;
class Window;
class WindowController;
}

// The shared document controller. It decides which kind of document reads a file (browsers,
// movies and images), turns the paths of an open request into documents (or brings an open
// one forward, or hands folders to the browse-folders panel), makes new untitled documents,
// refreshes the thumbnails when their preferences change and reports every failure in the log
// panel instead of an alert. It also decides where document windows appear and keeps the
// count of open documents on the launcher icon.
//
// Rectangles are y-up screen coordinates; a frame's top edge is its y plus its height.
class TLDocumentController : public platform::DocumentController
{
    Q_OBJECT

public:
    using OptionalScreen = std::optional<platform::Screen>;

    explicit TLDocumentController(QObject *parent = nullptr);
    static TLDocumentController *sharedDocumentController();

    // The preference "ScreenInset" as read when the controller was made, kept to 0..4.
    int screenInset() const { return m_screenInset; }
    void setScreenInset(int inset) { m_screenInset = inset; }
    bool dockIconUpdates() const { return m_dockIconUpdates; }
    void setDockIconUpdates(bool updates) { m_dockIconUpdates = updates; }

    // The screen's visible frame inset by screenInset on every side; zero without a screen.
    platform::Rect availableWindowSpaceOnScreen(const OptionalScreen &screen) const;
    // That space without the window's decorations.
    platform::Rect availableContentSpaceOnScreen(const OptionalScreen &screen, const platform::Window *window) const;
    // The frame moved (never resized) into the available space; a frame too tall for it keeps
    // its top edge on the space's top, so the title bar stays reachable.
    platform::Rect nudgeFrame(platform::Rect frame, const OptionalScreen &screen) const;

    void positionNewWindow(platform::Window *window, platform::Window *parent, const OptionalScreen &screen);
    void cascadeWindow(platform::Window *window, platform::Window *parent, OptionalScreen screen);
    void centerWindow(platform::Window *window, const OptionalScreen &screen);
    void tileWindow(platform::Window *window, platform::Window *parent, OptionalScreen screen);
    void tileDocumentWindows(QObject *sender);
    // The frame's content scaled down (never up) to fit the available content space, its
    // top-left corner kept where the window's is, nudged into view.
    platform::Rect scaleFrame(platform::Rect frame, const platform::Window *window, const OptionalScreen &screen) const;

    // The count of documents on the launcher icon; 0 or the preference off shows none.
    void updateDockIcon(int count);

    // Document numbers run 1 .. 2147483647 and start again at 1; 0 is never issued.
    static qint32 uniqueDocumentID();
    // The first open document with that number, or nullptr.
    platform::Document *documentWithID(qint32 documentID) const;

    void addDocument(platform::Document *document) override;
    void removeDocument(platform::Document *document) override;

    // Document types: a browser file gives the browser type, a folder "fold", a movie its
    // extension (a GIF only when it holds several images), anything else the image type the
    // decoder finds; empty when nothing reads it. Never sets the error.
    QString typeForContentsOfURL(const QUrl &url, platform::Error *error) const override;
    // "TLBrowserDocument", "TLMovieDocument" or "TLImageDocument"; a class that is not
    // registered yet reads nothing.
    QString documentClassForType(const QString &type) const override;
    QStringList documentClassNames() const override;
    // New makes an untitled browser.
    QString defaultType() const override;
    QString displayNameForType(const QString &type) const override;
    // A document that has read the file, not yet added; nullptr with a TLError otherwise.
    platform::Document *makeDocumentWithContentsOfURL(const QUrl &url, platform::Error *error) override;
    // The error becomes an entry of the log panel, shown at once; never an alert. Always false.
    bool presentError(const platform::Error &error) override;
    // Folders, and the files the open-panel filter (browsers, images, movies) takes.
    bool panelShouldEnablePath(const QString &path) const override;

    // Opens the paths in order, inside one message group of the log panel: an open file's
    // window comes to the front, other files become documents (with the window state the
    // recent items remember), and the folders go together to the browse-folders panel at the
    // end. Refused with a beep while a modal window is up.
    void openFiles(const QStringList &paths);
    // Brings the window of the document already open for the file to the front; false when no
    // open document has the file. Every way of opening a file asks this first, so that a file
    // is never open in two windows.
    bool bringOpenDocumentForward(const QUrl &url) const;
    // What a document class can do before its documents read their files, while the program
    // waits to hand the files over: loading its libraries on other threads, say, or reading
    // ahead. An empty function takes the class's preparation away.
    using OpeningPreparation = std::function<void(const QStringList &paths)>;
    void setOpeningPreparation(const QString &className, OpeningPreparation prepare);
    // Runs, once each, the preparations of the classes that will read files among the first
    // eight paths, each with its own files in order (folders are browsed, not read). True when
    // any class prepares, so that the open waits for it. Main thread only.
    bool prepareToOpen(const QStringList &paths) const;

    // Menu actions.
    void openDocument(QObject *sender) override;
    void newBrowserDocument(QObject *sender);
    void newImageDocument(QObject *sender);
    void newMovieDocument(QObject *sender);
    void newBrowserDocumentWithFolders(QObject *sender);
    bool validateMenuItem(platform::MenuItem *item) const;
    // The actions validateMenuItem() judges, for the responder that hands them on.
    static QStringList actionNames();

    // An image document of the picture on the clipboard, when there is one.
    void newImageDocument();
    void newMovieDocument();
    // An untitled image document of the data, shown, with one unsaved change; nullptr with
    // the error presented when the data holds no image.
    platform::Document *makeImageDocumentWithData(const QByteArray &data, const QString &type,
                                                  const QString &suggestedName);

    // The one-shot refresh 5 seconds after the last change of the thumbnail preferences;
    // nullptr when none is pending.
    QTimer *updateThumbnailsTimer() const { return m_updateThumbnailsTimer; }
    void updateThumbnails();

    // Window restoration of document windows: reopens the file the record's bookmark finds
    // and hands over its first window, whose controller then restores its state; none when the
    // program was started to open files, or the file is gone, unreadable or open already.
    static void restoreDocumentWindow(const QString &identifier, const QVariantMap &state,
                                      const platform::Application::RestorationCompletion &completion);
    // Registers the document, makes its window controllers, gives each the window state when
    // there is one, and shows its windows.
    void addWithWindows(platform::Document *document, const std::optional<QVariantMap> &state);

private:
    friend class TLDocumentControllerOpeningTest;
    static qint32 s_lastDocumentID;

    void scheduleThumbnailRefresh();
    bool isClassRegistered(const QString &name) const;
    void newDocumentLeavingFullScreen(std::function<void()> work);

    int m_screenInset = 0;
    bool m_dockIconUpdates = true;
    QTimer *m_updateThumbnailsTimer = nullptr;
    QHash<QString, OpeningPreparation> m_openingPreparations;
};
