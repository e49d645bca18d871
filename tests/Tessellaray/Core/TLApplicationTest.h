#pragma once

#include <QObject>

class TLApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void factoryDefaultsHaveEveryKeyTheStartNeeds();
    void highResolutionScreenRaisesThumbnailSize();
    void dictionaryPreferencesGainMissingSubKeys();
    void migration_data();
    void migration();
    void secondLaunchOfSameBuildRunsNoStep();
};
