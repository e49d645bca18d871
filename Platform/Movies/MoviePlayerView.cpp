#include "Platform/Movies/MoviePlayerView.h"

#include "Platform/Movies/MoviePlayer.h"

#include <QOpenGLContext>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace platform {

MoviePlayerView::MoviePlayerView(MoviePlayer *player, QWidget *parent) : QOpenGLWidget(parent), m_player(player)
{
    if (player)
        player->attachView(this);
}

MoviePlayerView::~MoviePlayerView()
{
    releasePlayer();
}

void MoviePlayerView::initializeGL()
{
    mpv_handle *mpv = m_player ? m_player->handle() : nullptr;
    if (!mpv || m_render)
        return;
    mpv_opengl_init_params init{
        [](void *, const char *name) -> void * {
            QOpenGLContext *context = QOpenGLContext::currentContext();
            return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
        },
        nullptr};
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_render, mpv, parameters) < 0) {
        m_render = nullptr;
        return;
    }
    // Called on mpv's threads: it only asks the main thread to draw again.
    mpv_render_context_set_update_callback(
        m_render,
        [](void *opaque) {
            QMetaObject::invokeMethod(static_cast<MoviePlayerView *>(opaque), qOverload<>(&QWidget::update), Qt::QueuedConnection);
        },
        this);
    m_player->videoOutputReady();
}

void MoviePlayerView::paintGL()
{
    if (!m_render)
        return;
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo target{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    int flip = 1;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(m_render, parameters);
}

void MoviePlayerView::releasePlayer()
{
    if (m_render) {
        makeCurrent();
        mpv_render_context_free(m_render);
        doneCurrent();
        m_render = nullptr;
    }
    m_player = nullptr;
}

} // namespace platform

// The view's meta-object here rather than in the library's one file of meta-objects, which
// every program that uses any class of the library links: the crash reporter, which shows a
// window but no movie, then loads no OpenGL widgets.
#include "moc_MoviePlayerView.cpp"
