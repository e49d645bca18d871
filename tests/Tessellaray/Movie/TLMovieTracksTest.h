/*
 * Declares a Qt Test class whose slots run in the order listed and share one temporary folder.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieTracksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutAPlayerNothingHappens();
    void tracksFallBackToWhatTheMovieHas();
    void chaptersStepInOrderAndWrap();
    void withoutChaptersStepsGoToTheEnds();

private:
    QTemporaryDir m_folder;
};
