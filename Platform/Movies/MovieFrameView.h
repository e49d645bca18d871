#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class MoviePlayer;

// Shows the frames a MoviePlayer renders in software (its Image and SoftwareView outputs),
// scaled to the view, turned and mirrored as asked. Draws with the window's own painting: it
// loads no OpenGL.
class MovieFrameView : public QWidget
{
    Q_OBJECT

public:
    explicit MovieFrameView(MoviePlayer *player, QWidget *parent = nullptr);

    // Turns the picture clockwise by a multiple of 90 degrees after mirroring it across its
    // vertical axis (flipHorizontal) or its horizontal one (flipVertical); the view's frame
    // holds the turned picture.
    void setPictureTransform(int clockwiseDegrees, bool flipHorizontal, bool flipVertical);

Q_SIGNALS:
    // A frame of the movie was painted.
    void framePainted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<MoviePlayer> m_player;
    int m_degrees = 0;
    bool m_flipHorizontal = false;
    bool m_flipVertical = false;
};

} // namespace platform
