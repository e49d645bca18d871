#pragma once

#include "Tessellaray/Source/Core/TLToolbar.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TLTrackMenuDelegate;

namespace platform {
class Menu;
class ToolbarItem;
class Window;
}

// The toolbar of one movie window: the navigation, transform and size groups, the contact
// sheet, the tracks item with the menu of the movie's tracks, and Info. The window is the
// toolbar's delegate and the target of every item; the transform group swaps its segments while
// the option key is held. Main thread only.
class TLMovieToolbar : public QObject
{
    Q_OBJECT

public:
    explicit TLMovieToolbar(QObject &window, QObject *parent = nullptr);
    ~TLMovieToolbar() override;

    // Makes the toolbar of the window; a window that is no document window gets none.
    void install(platform::Window *window);
    TLToolbar *toolbar() const { return m_toolbar; }
    // The menu of the tracks item: the movie's sound and subtitle tracks, made when first asked.
    platform::Menu *trackMenu();
    // The items enable and disable themselves for what the window now has.
    void validate();
    void optionKeyStateChanged(bool down);

Q_SIGNALS:
    // The toolbar was shown, hidden or resized; `windowFrameChanged` when it moved the window's
    // edges itself.
    void boundsChanged(bool windowFrameChanged);

private:
    void itemAdded(platform::ToolbarItem *item);

    QObject &m_window;
    QPointer<TLToolbar> m_toolbar;
    std::unique_ptr<platform::Menu> m_trackMenu;
    TLTrackMenuDelegate *m_trackMenuDelegate = nullptr;
};
