/*
 * Declares three private slots, which Qt Test runs as tests.
 */
#pragma once

#include <QObject>

class TLAboutPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionLine();
    void panelTexts();
    void acknowledgmentsSheet();
};
