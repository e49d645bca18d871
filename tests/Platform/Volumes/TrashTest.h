/*
 * Qt Test slots for trashing, restoring and recognising trash paths, the last data-driven.
 */
#pragma once

#include <QObject>

class TrashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesItemsIntoTheHomeTrash();
    void putsItemsBackWithoutReplacing();
    void recognisesTrashPaths_data();
    void recognisesTrashPaths();
};
