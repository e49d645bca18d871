#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Windows/Panel.h"

class QLabel;
class QToolButton;

// The floating panel of the application's tools (log, keywords, adjustments, folders,
// slideshow controls). The window manager neither decorates nor moves it: the panel draws its
// own title area and moves itself when that area is dragged, so every move passes through
// windowDidMove(), which snaps the panel to the edges of the usable screen area. It stays open
// when the user closes all windows and hands Escape to a running slideshow.
//
// Points are y-up; window coordinates have their origin at the panel's bottom-left corner.
class TLToolPanel : public platform::Panel
{
    Q_OBJECT

public:
    // Moves closer than this to an edge snap onto it.
    static constexpr double SnapDistance = 5;
    // The outermost points of the panel are left to resizing.
    static constexpr double ResizeMargin = 2;

    explicit TLToolPanel(QWidget *parent = nullptr);
    ~TLToolPanel() override;

    bool snapsToEdges() const { return m_snapsToEdges; }
    void setSnapsToEdges(bool snaps) { m_snapsToEdges = snaps; }
    bool snapping() const { return m_snapping; }
    int snapInset() const { return m_snapInset; }
    void setSnapInset(int inset) { m_snapInset = inset; }
    platform::Point dragStartLocation() const { return m_dragStartLocation; }
    platform::Point mouseDownLocation() const { return m_mouseDownLocation; }

    // A panel that becomes key only when needed stays behind the key window on clicks that
    // need no typing; a click on its title area still makes it key.
    bool becomesKeyOnlyIfNeeded() const { return m_becomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool onlyIfNeeded) { m_becomesKeyOnlyIfNeeded = onlyIfNeeded; }

    QWidget *titleArea() const;
    // Puts a view at the right end of the title area; the panel takes it.
    void addTitleAccessory(QWidget *view);
    QToolButton *closeButton() const;
    // The content rectangle in window coordinates: everything below the title area.
    platform::Rect contentRectInWindow() const;

    // The panel's mouse handling: `location` in window coordinates, `mouse` the pointer on
    // screen. Mouse events on the panel come here before their usual handling.
    void mouseDown(platform::Point location, platform::Point mouse);
    void mouseDragged(platform::Point location);
    void mouseUp(platform::Point location, platform::Point mouse);

    // Runs for every move of the panel, whatever moved it.
    void windowDidMove();
    void cancelOperation(QObject *sender);

protected:
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    platform::Point windowLocation(const QPointF &globalPosition) const;
    bool dragging() const;
    void makeKey();

    bool m_snapsToEdges = true;
    bool m_snapping = false;
    int m_snapInset = 13;
    bool m_becomesKeyOnlyIfNeeded = false;
    platform::Point m_dragStartLocation;
    platform::Point m_mouseDownLocation;
    QWidget *m_titleArea = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_closeButton = nullptr;
};
