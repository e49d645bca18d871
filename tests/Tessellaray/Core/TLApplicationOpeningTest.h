/*
 * Declares a test object whose private slots Qt Test runs by name: init and cleanup surround each
 * test function and data row, and a slot ending in _data fills the table for its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class TLApplicationOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openRequestKeepsSearchTextOfSingleFile();
    void canOpenFilesAtPaths_data();
    void canOpenFilesAtPaths();
    void browse_data();
    void browse();
    void slideshow_data();
    void slideshow();
    void serviceActions_data();
    void serviceActions();
    void documentWindowsComeBackAtLaunch_data();
    void documentWindowsComeBackAtLaunch();

private:
    QString path(const QString &name) const;
    QStringList paths(const QStringList &names) const;
    std::unique_ptr<QTemporaryDir> m_folder;
};
