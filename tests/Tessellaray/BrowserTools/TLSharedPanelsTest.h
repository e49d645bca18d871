/*
 * Keep askingAfterAPanelMakesNone first, since slots run in declaration order.
 */
#pragma once

#include <QObject>

class TLSharedPanelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askingAfterAPanelMakesNone();
    void eachPanelShowsAndCloses_data();
    void eachPanelShowsAndCloses();
};
