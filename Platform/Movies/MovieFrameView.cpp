#include "Platform/Movies/MovieFrameView.h"

#include "Platform/Movies/MoviePlayer.h"

#include <QPainter>

namespace platform {

MovieFrameView::MovieFrameView(MoviePlayer *player, QWidget *parent) : QWidget(parent), m_player(player)
{
    if (player)
        connect(player, &MoviePlayer::frameChanged, this, qOverload<>(&QWidget::update));
}

void MovieFrameView::setPictureTransform(int clockwiseDegrees, bool flipHorizontal, bool flipVertical)
{
    m_degrees = ((clockwiseDegrees / 90 * 90) % 360 + 360) % 360;
    m_flipHorizontal = flipHorizontal;
    m_flipVertical = flipVertical;
    update();
}

void MovieFrameView::paintEvent(QPaintEvent *)
{
    const QImage frame = m_player ? m_player->currentFrame() : QImage();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Unturned, the picture has the view's size with its sides exchanged for a quarter turn.
    const bool sideways = m_degrees % 180 != 0;
    const double w = sideways ? height() : width();
    const double h = sideways ? width() : height();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_degrees);
    painter.scale(m_flipHorizontal ? -1 : 1, m_flipVertical ? -1 : 1);
    painter.drawImage(QRectF(-w / 2, -h / 2, w, h), frame);
    Q_EMIT framePainted();
}

} // namespace platform

// The meta-object here rather than in the library's one file of meta-objects: see
// MoviePlayerView.cpp.
#include "moc_MovieFrameView.cpp"
