/*
 * Lets Qt Test run three checks over rows from their _data slots, then two plain ones.
 */
#pragma once

#include <QObject>

class TypeRegistryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conformance_data();
    void conformance();
    void tagsLeadToIdentifiers_data();
    void tagsLeadToIdentifiers();
    void identifierForFile_data();
    void identifierForFile();
    void movieTypesLeaveOutSpeexAndPlaylists();
    void tablesAreBuiltOnceAcrossThreads();
};
