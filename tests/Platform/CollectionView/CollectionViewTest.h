/*
 * Declares the CollectionView tests; Qt Test runs each private slot as a test of its own.
 */
#pragma once

#include <QObject>

class CollectionViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyVisibleItemsHaveCells();
    void embeddedWidgetsAreRecycled();
    void pageAndHomeEndKeysScrollByScreens();
    void arrowKeysScrollTheSelectionIntoView();
    void emptiedModelLeavesNoStaleCells();
    void clicksSelect();
};
