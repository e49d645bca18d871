#pragma once

#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Core/TLBorderlessButtonCell.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QTimer>

class QPainter;

// A borderless image button for dark translucent panels and ordinary windows; without an
// image it shows its text. With setClickAction() it tells a short click from a long press
// (see TLBorderlessButtonCell); with a menu, pressing it pops the menu up at its top-right
// corner instead. Actions go by name through platform::Application::sendAction to the target
// (or the responder chain).
class TLBorderlessButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Windows that carry this property set to true count as heads-up panels.
    static const char *const HeadsUpWindowProperty;

    explicit TLBorderlessButton(QWidget *parent = nullptr);
    ~TLBorderlessButton() override;

    TLBorderlessButtonCell &cell() { return m_cell; }
    const TLBorderlessButtonCell &cell() const { return m_cell; }

    // The tracking action, sent while the button is held (and for a plain click of a button
    // without a click action).
    QString action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    void setClickAction(const QString &clickAction, const QString &trackingAction, const QString &endTrackingAction);

    TLScalableImage image() const { return m_image; }
    // Also makes the four dark-panel images from the image.
    void setImage(const TLScalableImage &image);
    // Whether the image follows a model value (then the dark-panel images are made afresh
    // from the current image whenever the button draws).
    bool isImageBound() const { return m_imageBound; }
    void setImageBound(bool bound) { m_imageBound = bound; }

    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu) { m_menu = menu; }

    bool allowsVibrancy() const { return true; }
    // Adapts to a borderless or heads-up window, unless the desktop has its own dark look.
    void viewDidMoveToWindow();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintText(QPainter &painter);
    bool tracksPresses() const;
    void sendAction(const QString &action);
    void periodicEvent();
    void endTracking(bool inside, bool mouseIsUp);
    void popUpMenu();

    TLBorderlessButtonCell m_cell;
    QString m_action;
    QPointer<QObject> m_target;
    TLScalableImage m_image;
    bool m_imageBound = false;
    QPointer<QMenu> m_menu;
    QTimer m_periodicTimer;
    bool m_tracking = false;
};
