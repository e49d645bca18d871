/*
 * Declares Qt Test slots for the clip view; constrainScrollPoint_data() supplies the rows that
 * constrainScrollPoint() runs on.
 */
#pragma once

#include <QObject>

class TLImageClipViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constrainScrollPoint_data();
    void constrainScrollPoint();
    void frameChangeCentresTheDocument();
    void resizingFitsTheImageViewFirst();
    void scrollBarsScrollTheClipView();
    void scrollAreaWithoutDocumentView();
};
