/*
 * Declares the UserDefaults tests. A slot ending in _data() supplies the rows for the test of the
 * same name, and path() gives the tests their preferences file.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class UserDefaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void storedValuesWinOverRegisteredOnes();
    void typedReads_data();
    void typedReads();
    void persistsAcrossInstancesKeepingTypes();
    void unstorableValuesAreRefusedAndTheRestSaved_data();
    void unstorableValuesAreRefusedAndTheRestSaved();
    void burstOfChangesIsOneWriteOnTheNextTurn();
    void unreadableFileIsMovedAsideNotOverwritten_data();
    void unreadableFileIsMovedAsideNotOverwritten();
    void observersSeeEffectiveChangesUntilOwnerGoes();
    void observerMayRemoveAnotherDuringNotification();
    void standardDefaultsLiveUnderXdgConfigHome();

private:
    QString path() const;
    /* Owns the directory of the current test; replacing or destroying it deletes the directory
       with its files. */
    std::unique_ptr<QTemporaryDir> m_dir;
};
