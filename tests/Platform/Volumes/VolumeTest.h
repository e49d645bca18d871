/*
 * Qt Test slots for parsing mount tables, classifying volumes and looking them up by path.
 */
#pragma once

#include <QObject>

class VolumeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesMountInfo();
    void networkHosts_data();
    void networkHosts();
    void pseudoFileSystems_data();
    void pseudoFileSystems();
    void findsTheVolumeOfAPath();
    void snapshotsAnswerForTheirThread();
};
