/*
 * Declares label tests as private slots, which QtTest runs in this order.
 */
#pragma once

#include <QObject>

class TLLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setsLabelsThroughTags();
    void dotImages();
    void tagsImageShowsTheLastThreeLabels();
    void labelMenu();
    void labelFilterControl();
};
