#include "Tessellaray/Source/Movie/TLMovieView.h"

#include "Platform/Movies/MoviePlayer.h"

TLMovieView::TLMovieView(QWidget *parent) : QWidget(parent) {}
TLMovieView::~TLMovieView() = default;
platform::MoviePlayer *TLMovieView::movie() const { return m_movie; }
void TLMovieView::setMovie(platform::MoviePlayer *movie) { m_movie = movie; }
bool TLMovieView::playing() const { return false; }
bool TLMovieView::hasSelection() const { return false; }
bool TLMovieView::mouseInMovie() const { return false; }
platform::Rect TLMovieView::movieFrame() const { return {}; }
void TLMovieView::setMovieFrame(platform::Rect) {}
void TLMovieView::setTransform(const TLTransform &) {}
bool TLMovieView::movieLayerHidden() const { return true; }
void TLMovieView::layoutMovie() {}
void TLMovieView::play(QObject *) {}
void TLMovieView::pause(QObject *) {}
void TLMovieView::gotoBeginning(QObject *) {}
void TLMovieView::gotoEnd(QObject *) {}
void TLMovieView::nudgeTimeBackward() {}
void TLMovieView::nudgeTimeForward() {}
void TLMovieView::extendSelectionStartForward(bool) {}
void TLMovieView::extendSelectionEndForward(bool) {}
void TLMovieView::setSelectionStart(const platform::MediaTime &) {}
void TLMovieView::setSelectionEnd(const platform::MediaTime &) {}
void TLMovieView::selectAll(QObject *) {}
void TLMovieView::selectNone(QObject *) {}
QString TLMovieView::scanBackwardKey() { return {}; }
QString TLMovieView::scanForwardKey() { return {}; }
void TLMovieView::keyboardShortcutsChanged() {}
void TLMovieView::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void TLMovieView::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void TLMovieView::keyReleaseEvent(QKeyEvent *event) { QWidget::keyReleaseEvent(event); }
void TLMovieView::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void TLMovieView::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void TLMovieView::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }
void TLMovieView::contextMenuEvent(QContextMenuEvent *event) { QWidget::contextMenuEvent(event); }
bool TLMovieView::event(QEvent *event) { return QWidget::event(event); }
void TLMovieView::dragEnterEvent(QDragEnterEvent *event) { QWidget::dragEnterEvent(event); }
void TLMovieView::dragMoveEvent(QDragMoveEvent *event) { QWidget::dragMoveEvent(event); }
void TLMovieView::dragLeaveEvent(QDragLeaveEvent *event) { QWidget::dragLeaveEvent(event); }
void TLMovieView::dropEvent(QDropEvent *event) { QWidget::dropEvent(event); }
