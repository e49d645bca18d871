/*
 * Declares the metadata tests; Qt Test runs the private slots in order of declaration.
 */
#pragma once

#include <QObject>

class TLSlideshowItemMetadataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stringsOfTheShownItem_data();
    void stringsOfTheShownItem();
    void documentWithoutFile();
    void viewShowsTheBadges();
};
