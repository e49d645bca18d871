#pragma once

class QWidget;

// Whether a control sits in dark surroundings and should draw its light-on-dark form: in a
// frameless window (the floating controls over a full-screen movie) or under a dark palette.
bool WantsDarkAppearance(const QWidget *widget);

// Whether the widget's window is frameless: such panels draw as if active all the time.
bool IsInFramelessWindow(const QWidget *widget);
