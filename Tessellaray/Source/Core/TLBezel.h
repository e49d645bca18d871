#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace platform {
class Window;
}

// A short-lived heads-up window: a dark, translucent rounded square showing an image or a line
// of text in the middle of a document window (or of the menu-bar screen) for a second before it
// fades away. It never takes the focus and clicks pass through it. Main thread only.
class TLBezel : public QObject
{
    Q_OBJECT

public:
    static constexpr double FadeDelaySeconds = 1.0;

    // The shared bezel, with a corner radius of 12 points, made on first use.
    static TLBezel *sharedInstance();
    // Hides the shared bezel when it exists.
    static void hideShared();

    explicit TLBezel(double cornerRadius, QObject *parent = nullptr);
    ~TLBezel() override;

    // Margins of an eighth of the image's shorter side, at least 10 points.
    void showWithImage(const QImage &image, platform::Window *window);
    // The text's template image with margins of 10 points across and 5 up and down.
    void showWithString(const QString &string, platform::Window *window);
    // Centres the bezel in the window (without one: in the visible frame of the menu-bar
    // screen) and fades it out a second later. A null image does nothing.
    void showWithImage(const QImage &image, platform::Size margins, platform::Window *window);
    // The pending fade's action: fades the bezel out and then takes it off the screen; where
    // the window system does not draw alpha it goes at once.
    void fade();
    // Removes the bezel at once.
    void hide();

    QLabel *imageView() const { return m_imageView; }
    QWidget *window() const { return m_window; }
    // The pending fade, null when none.
    QTimer *timer() const { return m_timer; }
    // The window's frame in y-up screen coordinates.
    platform::Rect frame() const;

protected:
    // Shows the image without a fade.
    void setImage(const QImage &image);
    void setFrame(const platform::Rect &frame);
    void orderFront();
    void invalidateTimer();

private:
    QPointer<QWidget> m_window;
    QLabel *m_imageView = nullptr;
    QPointer<QTimer> m_timer;
};
