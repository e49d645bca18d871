/*
 * Declares the tests of the preset name panel and the cleanup run between them.
 */
#pragma once

#include <QObject>

class TLSavePresetPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void runProposesANameAndAnswersTheEditedOne();
    void okIsEnabledOnlyWithAName();
    void returnInTheNameFieldConfirms();
    void comesDownOverThePicturesWindow();
};
