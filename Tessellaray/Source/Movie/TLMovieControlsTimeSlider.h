#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class TLMovieControlsDelegate;

namespace platform {
class MoviePlayer;
} // namespace platform

// The time slider of every set of movie controls (the movie window's bar, its floating
// controls, the slideshow's controls): a track, the selection between an in and an out marker,
// chapter ticks while Option is held, a playhead, and a bubble that shows a time for 2 seconds.
// It works in fractions from 0 to 1 and knows nothing of movies; its owner feeds it through the
// setters and hears the user's changes through the signals (only the user's changes are
// signalled). Without a delegate it shows no ticks and no bubble and ignores Option-clicks; with
// selection switched off it is a plain playhead slider.
//
// Geometry is y-up, in points, with the origin at the bottom-left of the slider.
class TLMovieControlsTimeSlider : public QWidget
{
    Q_OBJECT

public:
    enum Part { PlayheadPart = 1, SelectionStartPart = 2, SelectionEndPart = 3, WholeSelectionPart = 4 };

    explicit TLMovieControlsTimeSlider(QWidget *parent = nullptr);
    ~TLMovieControlsTimeSlider() override;

    // The delegate is not owned; its owner clears it before going away.
    TLMovieControlsDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLMovieControlsDelegate *delegate);

    double time() const { return m_time; }
    double selectionStart() const { return m_selectionStart; }
    double selectionEnd() const { return m_selectionEnd; }
    // Clamped to 0..1.
    void setTime(double time);
    void setSelectionStart(double fraction);
    void setSelectionEnd(double fraction);
    // 1 playhead, 2 in marker, 3 out marker: what the arrow keys and the bubble refer to.
    int selectedPart() const { return m_selectedPart; }
    void setSelectedPart(int part);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool flag);
    bool isEnabledForClicks() const { return m_enabled; }
    void setEnabled(bool flag);
    bool playsSelectionOnly() const { return m_playsSelectionOnly; }
    void setPlaysSelectionOnly(bool flag);

    // The user's changes: set, then signalled to the owner.
    void updateTime(double fraction);
    void updateSelectionStart(double fraction);
    void updateSelectionEnd(double fraction);
    // Playhead → in marker → out marker → playhead, while enabled with selection allowed.
    void selectNextPart();
    // Shows the bubble for a part (1 to 4; another part hides it) for 2 seconds.
    void showTimeForPart(int part);
    void hideTime();
    // Chapter ticks show while Option is down without Command, and the window is visible.
    void handleFlagsChanged(Qt::KeyboardModifiers modifiers);

    // Geometry, y-up.
    platform::Rect sliderFrame() const;
    // Where a fraction falls on the track, to whole points.
    double positionForFraction(double fraction) const;
    // The fraction under a pointer x (not clamped).
    double fractionForPosition(double x) const;
    platform::Rect selectionRect() const;
    platform::Rect playheadFrame() const;
    platform::Rect inSelectionMarkerFrame() const;
    platform::Rect outSelectionMarkerFrame() const;
    platform::Rect playheadRect() const;
    platform::Rect inSelectionMarkerRect() const;
    platform::Rect outSelectionMarkerRect() const;
    platform::Rect trackZone() const;
    platform::Rect selectionZone() const;
    // The x of each chapter tick, relative to the track.
    QList<double> chapterTickPositions() const;
    bool chapterTicksShown() const { return m_chapterTicksOpacity > 0; }

    // What the bubble shows, for tests and accessibility: empty when hidden.
    bool timeBubbleShown() const;
    // Whether the bubble's 2-second hiding is still to come.
    bool timeBubbleHidePending() const;
    QString timeBubbleText() const { return m_bubbleText; }
    platform::Rect timeBubbleFrame() const { return m_bubbleFrame; }

    // The opacities and stacking the appearance update settles on.
    struct Appearance
    {
        double fillOpacity = 0;
        double selectionFillOpacity = 0;
        double frameOpacity = 0;
        double playheadOpacity = 0;
        double markerOpacity = 0;
        double bubbleOpacity = 0;
        double selectedGrey = 0;
        double plainGrey = 0;
        double chapterTickGrey = 0;
        // The parts from bottom to top.
        int stacking[3] = {3, 2, 1};
    };
    const Appearance &appearance() const { return m_appearance; }
    // Dark surroundings: a frameless window, or a dark palette.
    bool wantsDarkAppearance() const;

Q_SIGNALS:
    void timeEdited(double fraction);
    void selectionStartEdited(double fraction);
    void selectionEndEdited(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    platform::Point pointFromEvent(const QPointF &position) const;
    void updateAppearance();
    bool windowIsActive() const;
    double backingScale() const;
    platform::Rect alignedOutward(platform::Rect rect) const;

    TLMovieControlsDelegate *m_delegate = nullptr;
    double m_time = 0;
    double m_selectionStart = 0;
    double m_selectionEnd = 0;
    int m_selectedPart = PlayheadPart;
    bool m_allowsSelection = true;
    bool m_enabled = true;
    bool m_playsSelectionOnly = false;
    double m_mouseDownOffset = 0;
    bool m_dragging = false;
    double m_chapterTicksOpacity = 0;
    Appearance m_appearance;
    QString m_bubbleText;
    platform::Rect m_bubbleFrame;
    bool m_bubbleShown = false;
    QTimer *m_hideTimer = nullptr;
};

// Lays out the current-time field, the slider and the remaining-time field of a set of movie
// controls: both fields as wide as the movie's duration written out plus a dash, the slider in
// between.
void LayoutMovieTimeControls(const platform::MoviePlayer *movie, QWidget *currentTimeField,
                             TLMovieControlsTimeSlider *slider, QWidget *remainingTimeField);
