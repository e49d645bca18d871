#pragma once

#include "Platform/Documents/DocumentController.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <optional>

namespace platform {
class Window;
}

// The shared document controller: where document windows appear and the count of open
// documents on the launcher icon. Opening files comes with the document types.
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

    void addDocument(platform::Document *document) override;
    void removeDocument(platform::Document *document) override;

private:
    int m_screenInset = 0;
    bool m_dockIconUpdates = true;
};
