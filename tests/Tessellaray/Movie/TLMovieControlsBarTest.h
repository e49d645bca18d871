/*
 * Declares the Qt test of the movie controls bar; movie() supplies files kept in m_folder, which
 * the tests share.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieControlsBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controlsShowTheTransport();
    void slidersMoveTheTransport();
    void timeFieldsChangeWithTheTime();
    void aPlayingMovieTicks();
    void popUpCommandsGoToTheTarget();

private:
    QString movie(bool sound);

    QTemporaryDir m_folder;
};
