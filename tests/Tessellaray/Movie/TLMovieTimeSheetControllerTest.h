/*
 * Declares the Qt Test class for the time sheet; its slots run in declaration order and share one
 * player, opened by initTestCase.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

namespace platform {
class MoviePlayer;
} // namespace platform

class TLMovieTimeSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstUseSetsTheTimeOnly();
    void typedTimesMoveThePlayheadAndSelection_data();
    void typedTimesMoveThePlayheadAndSelection();
    void okRemembersAndCancelChangesNothing();
    void pasteFillsTheFieldOfTheTag();
    void fieldsTakeTwelveTimeCharactersAtMost();

private:
    platform::MoviePlayer *player();

    QTemporaryDir m_folder;
    // Null until initTestCase makes it with this object as its parent.
    platform::MoviePlayer *m_player = nullptr;
};
