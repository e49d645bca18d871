/*
 * Declares the menu validation tests and the temporary folder that holds their generated movie.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieMenuValidationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commandsFollowWhatTheWindowHas();
    void rateAndSoundFollowTheTransport();

private:
    QTemporaryDir m_folder;
};
