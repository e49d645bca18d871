/*
 * Declares Qt Test cases for moving and copying files, where a _data slot supplies rows to its
 * namesake.
 */
#pragma once

#include <QObject>

class TLDestinationFoldersPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moveFileResults_data();
    void moveFileResults();
    void fileThatCannotLeaveItsFolderIsCopied_data();
    void fileThatCannotLeaveItsFolderIsCopied();
    void copyRefusedWithoutRoom();
};
