/*
 * Declares a Qt Test class whose slots run in the order listed, with each _data slot feeding rows
 * to its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieTransportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void skipsStayWithinTheMovie_data();
    void skipsStayWithinTheMovie();
    void withoutAPlayerNothingHappens();
    void preferredRateIsClampedAndKeepsAPausedMovie_data();
    void preferredRateIsClampedAndKeepsAPausedMovie();
    void rateChosenWhilePausedIsPlayed();
    void rateChangeIsMeasuredFromTheAdoptedRate();
    void scanningPlaysAtTwiceThePreferredRate_data();
    void scanningPlaysAtTwiceThePreferredRate();
    void volumeStepsAndButtonImage();
    void fractionsMoveTimeAndSelection();

private:
    // A generated movie of that length in the test's folder, made once per name.
    QString movie(const QString &name, double seconds, bool sound);

    // Removed with its contents when the test object is destroyed, so generated movies can be
    // shared by the tests of one run.
    QTemporaryDir m_folder;
};
