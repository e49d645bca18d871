#pragma once

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace platform {

class MoviePlayer;

// Shows the pictures of a MoviePlayer made with the View output, drawn by mpv with OpenGL from
// the first time the view is shown, whether the player opened its movie before or after. Where
// there is no OpenGL (the offscreen platform), use the player's Image output instead.
class MoviePlayerView : public QOpenGLWidget
{
    Q_OBJECT

public:
    explicit MoviePlayerView(MoviePlayer *player, QWidget *parent = nullptr);
    ~MoviePlayerView() override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    friend class MoviePlayer;
    // Lets go of mpv's drawing before the player or the view goes away.
    void releasePlayer();

    QPointer<MoviePlayer> m_player;
    mpv_render_context *m_render = nullptr;
};

} // namespace platform
