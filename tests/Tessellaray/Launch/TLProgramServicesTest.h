#pragma once

#include <QObject>
#include <QTemporaryDir>

// The services the program installs at start-up (the test main runs the same installation as
// the program): that every one is there, and that the paths which once ended in a hook nobody
// installed reach the library that does the work.
class TLProgramServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyServiceIsInstalled();
    void copyMetadataCopiesTheMetadataText();
    void sessionSwitchPausesPlayingMovies();
    void browsingFoldersIntoASortedBrowserKeepsItsSort();

private:
    QTemporaryDir m_folder;
};
