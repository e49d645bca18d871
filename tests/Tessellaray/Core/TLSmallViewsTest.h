#pragma once

#include <QObject>

// The guide bubble, the link-like text field and the counted set.
class TLSmallViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guideBubble_data();
    void guideBubble();
    void actionTextFieldClicks_data();
    void actionTextFieldClicks();
    void countedSetTotal();
};
