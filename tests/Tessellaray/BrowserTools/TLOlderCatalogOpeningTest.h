#pragma once

#include <QObject>
#include <QTemporaryDir>

// Older catalogs opened as a double-click opens them: through the shared document controller
// with the collaborators the program installs, whatever their name says.
class TLOlderCatalogOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void openedByContent_data();
    void openedByContent();

private:
    QTemporaryDir m_dir;
};
