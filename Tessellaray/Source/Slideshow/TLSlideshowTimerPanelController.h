#pragma once

#include "Platform/Documents/WindowController.h"

#include <QPointer>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The small modal panel that sets how long a timed slideshow plays, in hours and minutes, and
// whether the computer sleeps when the time is up. Its callers seed it from the play time,
// run it, and on OK take the play time and the sleep choice back. Made afresh for each use;
// it stores nothing itself. Main thread only.
class TLSlideshowTimerPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    // The longest play time the fields offer, as the slideshow options accept it.
    static constexpr qint32 maximumHours = 11;

    static TLSlideshowTimerPanelController *slideshowTimerPanelController();
    TLSlideshowTimerPanelController();
    ~TLSlideshowTimerPanelController() override;

    // Runs the panel application-modally and orders it out; true when it ended with OK.
    bool run();
    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);

    bool sleep() const { return m_sleep; }
    void setSleep(bool sleep);
    qint32 hours() const { return m_hours; }
    void setHours(qint32 hours);
    qint32 minutes() const { return m_minutes; }
    void setMinutes(qint32 minutes);
    // OK needs some time to play.
    bool minimumTimeSelected() const { return m_hours > 0 || m_minutes > 0; }

    // Seeds hours and minutes from a play time in seconds (whole minutes, rounded down), and
    // gives the play time they make.
    void setPlayTime(double seconds);
    qint32 playTime() const { return m_minutes * 60 + m_hours * 3600; }
    // The title of the timed play-mode item of the menus that open this panel: hours and
    // minutes left of the play time (minutes rounded up), after a flash when the computer
    // sleeps at the end.
    static QString timedPlayTitle(double playTime, bool sleep);

    QSpinBox *hoursField() const { return m_hoursField; }
    QSpinBox *minutesField() const { return m_minutesField; }
    QCheckBox *sleepCheckBox() const { return m_sleepCheckBox; }
    QPushButton *okButton() const { return m_okButton; }

Q_SIGNALS:
    // Hours or minutes changed, and with them minimumTimeSelected().
    void minimumTimeSelectedChanged();

private:
    bool m_sleep = false;
    qint32 m_hours = 0;
    qint32 m_minutes = 0;
    QSpinBox *m_hoursField = nullptr;
    QSpinBox *m_minutesField = nullptr;
    QCheckBox *m_sleepCheckBox = nullptr;
    QPushButton *m_okButton = nullptr;
};
