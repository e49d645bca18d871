#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"

#include "Platform/Movies/MoviePlayer.h"

TLMovieControlsTimeSlider::TLMovieControlsTimeSlider(QWidget *parent) : QWidget(parent) {}
TLMovieControlsTimeSlider::~TLMovieControlsTimeSlider() = default;
void TLMovieControlsTimeSlider::setDelegate(TLMovieControlsDelegate *delegate) { m_delegate = delegate; }
void TLMovieControlsTimeSlider::setTime(double time) { m_time = time; }
void TLMovieControlsTimeSlider::setSelectionStart(double fraction) { m_selectionStart = fraction; }
void TLMovieControlsTimeSlider::setSelectionEnd(double fraction) { m_selectionEnd = fraction; }
void TLMovieControlsTimeSlider::setSelectedPart(int part) { m_selectedPart = part; }
void TLMovieControlsTimeSlider::setAllowsSelection(bool flag) { m_allowsSelection = flag; }
void TLMovieControlsTimeSlider::setEnabled(bool flag) { m_enabled = flag; }
void TLMovieControlsTimeSlider::setPlaysSelectionOnly(bool flag) { m_playsSelectionOnly = flag; }
void TLMovieControlsTimeSlider::updateTime(double) {}
void TLMovieControlsTimeSlider::updateSelectionStart(double) {}
void TLMovieControlsTimeSlider::updateSelectionEnd(double) {}
void TLMovieControlsTimeSlider::selectNextPart() {}
void TLMovieControlsTimeSlider::showTimeForPart(int) {}
void TLMovieControlsTimeSlider::hideTime() {}
void TLMovieControlsTimeSlider::handleFlagsChanged(Qt::KeyboardModifiers) {}
platform::Rect TLMovieControlsTimeSlider::sliderFrame() const { return {}; }
double TLMovieControlsTimeSlider::positionForFraction(double) const { return 0; }
double TLMovieControlsTimeSlider::fractionForPosition(double) const { return 0; }
platform::Rect TLMovieControlsTimeSlider::selectionRect() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::playheadFrame() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::inSelectionMarkerFrame() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::outSelectionMarkerFrame() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::playheadRect() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::inSelectionMarkerRect() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::outSelectionMarkerRect() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::trackZone() const { return {}; }
platform::Rect TLMovieControlsTimeSlider::selectionZone() const { return {}; }
QList<double> TLMovieControlsTimeSlider::chapterTickPositions() const { return {}; }
bool TLMovieControlsTimeSlider::timeBubbleShown() const { return false; }
bool TLMovieControlsTimeSlider::wantsDarkAppearance() const { return false; }
void TLMovieControlsTimeSlider::paintEvent(QPaintEvent *) {}
void TLMovieControlsTimeSlider::mousePressEvent(QMouseEvent *) {}
void TLMovieControlsTimeSlider::mouseMoveEvent(QMouseEvent *) {}
bool TLMovieControlsTimeSlider::event(QEvent *event) { return QWidget::event(event); }

void LayoutMovieTimeControls(const platform::MoviePlayer *, QWidget *, TLMovieControlsTimeSlider *, QWidget *) {}
