/*
 * Declares header strip tests; QtTest runs cleanup after each one.
 */
#pragma once

#include <QObject>

class TLHeaderViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void activeInMainWindowOrKeyPanel();
    void followsOnlyItsCurrentWindow();
};
