/*
 * Declares a Qt Test class whose private slots run in the order declared, with one temporary
 * folder shared among them.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLStartSlideshowPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsTheShowWithTheOptionsBuilt();
    void showWithNothingToShowIsLogged();
    void cancelStoresNothing();
    void showsAndAppliesStoredValuesWithinItsRanges();
    /* Qt Test calls this first, then runs the slot without the suffix once per row. */
    void chosenOptionsDecideWhatPlays_data();
    void chosenOptionsDecideWhatPlays();
    void keysPressTheButtons_data();
    void keysPressTheButtons();
    void historyKeepsTenNewestFirst();
    void timedPlay_data();
    void timedPlay();
    void soundtrackMenu();
    void dropsAddOnlyFolders();
    void helpOpensTheSlideshowPage();

private:
    QString folder(const QString &name) const;
    QString picture(const QString &relativePath) const;

    /* Made once with the object, not for each test. */
    QTemporaryDir m_root;
};
