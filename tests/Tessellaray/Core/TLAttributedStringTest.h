/*
 * Declares three independent checks, run by Qt Test as slots.
 */
#pragma once

#include <QObject>

class TLAttributedStringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightForWidth();
    void appendImage();
    void triggerChangeNotification();
};
