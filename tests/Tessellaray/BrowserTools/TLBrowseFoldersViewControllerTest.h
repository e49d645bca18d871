/*
 * Declares the Qt Test slots that check the folder-browsing options view.
 */
#pragma once

#include <QObject>

class TLBrowseFoldersViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void persistentOptionsRoundTrip();
    void labelAndRatingControlsFilter();
    void customTypesComeFromTheSheet();
};
