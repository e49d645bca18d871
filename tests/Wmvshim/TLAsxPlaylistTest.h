/*
 * Declares the Qt Test slots, which share one temporary folder that initTestCase() fills first.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLAsxPlaylistTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstLocalEntry_data();
    void firstLocalEntry();
    void hugeFilesAreRefused();

private:
    QTemporaryDir m_folder; // holds "a.wmv", "b.wmv" and "other.asx"
};
