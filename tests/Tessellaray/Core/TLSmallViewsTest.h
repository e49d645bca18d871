#pragma once

#include <QObject>

// The guide bubble, the link-like text field, the counted set and the centred scroll content.
class TLSmallViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guideBubble_data();
    void guideBubble();
    void actionTextFieldClicks_data();
    void actionTextFieldClicks();
    void countedSetTotal();
    void centeredViewCentresASmallerDocument();
};
