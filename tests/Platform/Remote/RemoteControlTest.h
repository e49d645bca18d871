/*
 * Declares the RemoteControl tests, with an lircd socket and without one.
 */
#pragma once

#include <QObject>

class RemoteControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressesFromLircd();
    void withoutLircdNothingHappens();
};
