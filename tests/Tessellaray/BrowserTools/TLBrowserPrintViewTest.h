/*
 * Declares the Qt Test slots for printing a browser; pageGeometry_data supplies the rows that
 * pageGeometry runs on.
 */
#pragma once

#include <QObject>

class TLBrowserPrintViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pageGeometry_data();
    void pageGeometry();
    void headerAndFooterTexts();
    void printsEveryPageToPDF();
    void settingsKeptOnlyWhenPrinted();
    void summaryItems();
};
