/*
 * Declares the Qt Test class that checks the movie context menu.
 */
#pragma once

#include <QObject>

class TLMovieContextMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavesOutWhatTheMovieDoesNotHave_data();
    void leavesOutWhatTheMovieDoesNotHave();
    void eachMenuLivesUntilTheNext();
};
