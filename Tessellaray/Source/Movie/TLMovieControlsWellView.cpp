#include "Tessellaray/Source/Movie/TLMovieControlsWellView.h"

TLMovieControlsWellView::TLMovieControlsWellView(QWidget *parent) : QWidget(parent) {}
TLMovieControlsWellView::~TLMovieControlsWellView() = default;
void TLMovieControlsWellView::paintEvent(QPaintEvent *) {}
