/*
 * Declares the Qt Test slots for the catalog summaries. Qt Test calls initTestCase() before the
 * other slots, and a slot whose name has a _data twin runs once for each row of it.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLBrowserFileSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void olderFiles_data();
    void olderFiles();
    void mutatedOlderFilesEnd();
    void catalogsTheProgramWrote();
    void protectionIsReadWithoutThePassword();
    void filesThatAreNoCatalog_data();
    void filesThatAreNoCatalog();
    void storesTheProgramRefuses_data();
    void storesTheProgramRefuses();
    void catalogInWriteAheadLogModeStaysAsItIs();
    void thumbnailer();
    void previewCard();
    void sizeText_data();
    void sizeText();
    void extractor();
    void desktopKnowsTheCatalogType();

private:
    QString file(const QString &name) const;
    QString writeCatalog(const QString &name, bool protect);

    /* QTemporaryDir removes its directory when destroyed, so files in it last no longer than the
       test object. */
    QTemporaryDir m_dir;
};
