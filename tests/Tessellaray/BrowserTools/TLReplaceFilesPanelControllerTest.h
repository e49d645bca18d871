/*
 * Declares one data-driven test, run once for each answer row.
 */
#pragma once

#include <QObject>

class TLReplaceFilesPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheFilesAndAnswers_data();
    void listsTheFilesAndAnswers();
};
