/*
 * Declares data-driven checks; Qt Test pairs them by the _data suffix.
 */
#pragma once

#include <QObject>

class DesktopEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsListedTypes_data();
    void acceptsListedTypes();
    void execLineBecomesAnArgumentList_data();
    void execLineBecomesAnArgumentList();
};
