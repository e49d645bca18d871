/*
 * Qt Test slots for remembered window placement and the Escape key.
 */
#pragma once

#include <QObject>

class TLWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topLeftIsRememberedByName();
    void frameIsRememberedByName();
    void escapeClosesACancelableWindow();
};
