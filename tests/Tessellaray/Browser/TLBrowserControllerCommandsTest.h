/*
 * Declares a Qt Test class in which missingItemsAreNamedFirst_data supplies rows to its namesake;
 * cleanup runs after each row too.
 */
#pragma once

#include <QObject>

class TLBrowserControllerCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void openingHereOpensTheLastSelectedFirst();
    void missingItemsAreNamedFirst_data();
    void missingItemsAreNamedFirst();
    void externalViewerGetsOnlyItsKind();
    void revealShowsOneFileOnly();
    void selectAllAndNone();
    void addedFilesGoToTheEnd();
};
