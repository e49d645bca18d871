/*
 * Declares the tests for leak reports that child processes leave behind.
 */
#pragma once

#include <QObject>

class ChildReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLeakingChildIsToldAsALeakWithItsReport();
    void aReportNoTestAskedForIsToldAtTheEnd();
};
