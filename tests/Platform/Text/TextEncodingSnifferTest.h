/*
 * Declares the sniffer tests; guesses() runs once per row of guesses_data().
 */
#pragma once

#include <QObject>

class TextEncodingSnifferTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guesses_data();
    void guesses();
    void oddUtf16IsNotTakenForIt();
};
