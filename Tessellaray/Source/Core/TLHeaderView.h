#pragma once

#include "Platform/Windows/Window.h"

#include <QPointer>
#include <QWidget>

// A header strip that looks active while its window is the main window (or a key panel) and
// inactive otherwise. Dragging it moves the window.
class TLHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit TLHeaderView(QWidget *parent = nullptr);
    ~TLHeaderView() override;

    bool isOpaque() const { return true; }
    bool mouseDownCanMoveWindow() const { return true; }

    // Active: the window is main, or it is a panel that is key.
    bool isActive() const;
    static QColor backgroundColor(bool active);
    static QColor edgeColor(bool active);

    // The window whose status changes the view follows; null when none.
    platform::Window *observedWindow() const { return m_window; }
    void viewWillMoveToWindow(platform::Window *window);
    void windowDidChangeStatus();
    void windowWillClose();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void stopObserving();

    QPointer<platform::Window> m_window;
};
