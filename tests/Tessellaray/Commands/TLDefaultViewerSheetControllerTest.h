/*
 * Declares the tests of the default viewer sheet; init gives each one a fresh desktop folder and
 * list.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLDefaultViewerSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startsFromTheDesktopsDefaults();
    void writesOnlyTheChangedRows();
    void nothingTickedIsAllowed();
    void unreadableListIsReported();

private:
    QTemporaryDir m_desktop;
    QString m_list;
};
