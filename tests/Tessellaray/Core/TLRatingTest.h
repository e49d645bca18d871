/*
 * Declares the rating tests, from stored file attributes to star images and menus; readsStoredText
 * is table-driven.
 */
#pragma once

#include <QObject>

class TLRatingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripsOnRealFiles();
    void readsStoredText_data();
    void readsStoredText();
    void reportsFailedWrites();
    void starImages();
    void ratingMenus();
    void ratingMenuItemsAreReadable();
};
