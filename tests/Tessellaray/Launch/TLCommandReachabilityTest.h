#pragma once

#include <QObject>
#include <QTemporaryDir>

// Every command some window, document or the application answers is sent by a menu, a
// context menu, a toolbar or a control of the program as it starts, and everything those send
// has someone to answer it; every toolbar item of every window sends something.
class TLCommandReachabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everySentCommandIsAnswered();
    void everyAnsweredCommandIsSent();
    void menuTitlesEndInTheEllipsisCharacter();
    void toolbarItemsCountAndFailByName();
    void slideshowCommandsAreReachable();
    void pageSetupKeepsWhatIsAccepted();
    void toolbarSegmentsOpenTheirMenus_data();
    void toolbarSegmentsOpenTheirMenus();

private:
    QTemporaryDir m_folder;
};
