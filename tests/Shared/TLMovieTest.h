/*
 * Declares a Qt Test class whose slots the test runner calls by name, with `_data` slots feeding
 * rows to their tests and one temporary folder kept for the object's lifetime.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void frameRates_data();
    void frameRates();
    void interestingFrameTime_data();
    void interestingFrameTime();
    void videoTracksComeFirst();
    void summaries();
    void mergedMetadata();
    void normalizeMetadata_data();
    void normalizeMetadata();
    void languages();

private:
    QString movie(const QString &name);
    QTemporaryDir m_folder;
};
