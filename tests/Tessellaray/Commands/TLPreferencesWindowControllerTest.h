/*
 * Declares a Qt Test fixture for the preferences window: its slots run in the order they are
 * declared, outOfRangePreferencesAreReset repeats once for each row its _data slot supplies, and
 * cleanup runs after every repeat.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace platform {
class MemorySecretStore;
}

class TLPreferencesWindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void outOfRangePreferencesAreReset_data();
    void outOfRangePreferencesAreReset();
    void controlsStoreTheirPreferences();
    void panesFallBackToGeneral();
    void passwordDialogs();
    void cancelledDialogsChangeNothing();
    void speechCommandControls();
    void recentItemsTrimWhenTheWindowCloses();
    void themeChoicesShowSwatches();

private:
    std::shared_ptr<platform::MemorySecretStore> m_secrets;
    QTemporaryDir m_folder;
};
