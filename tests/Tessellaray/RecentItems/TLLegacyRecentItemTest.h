/*
 * Declares a Qt Test class whose slots QTest finds by name, with a shared secret store and an
 * owned temporary folder as its fixture.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace platform {
class MemorySecretStore;
}

class TLLegacyRecentItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newStoreImportsTheOlderFileOnce();
    void damagedOlderFilesImportNothing_data();
    void damagedOlderFilesImportNothing();

private:
    std::shared_ptr<platform::MemorySecretStore> m_secrets;
    std::unique_ptr<QTemporaryDir> m_files;
};
