#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
struct PlayerTrack;
} // namespace platform

class TLMovieController;

// Fills a movie window's track menu each time it opens: under a bold "Audio:" header one item
// per sound track ("setAudioTrack:", tagged with the track's id), or a single "None" without
// sound; under "Subtitles:" a "None" (tag 0) and one item per subtitle track ("setSubtitle:").
// The check marks come from the window's menu validation. Main thread only.
class TLTrackMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    explicit TLTrackMenuDelegate(QObject *parent = nullptr);
    ~TLTrackMenuDelegate() override;

    // The movie window whose tracks are listed and where the items send their actions; none
    // lists the main window's tracks and sends through the responder chain.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;

    // Fills the main menu's Tracks menu, the one that holds "setAudioTrack:", with the main
    // window's tracks.
    static void installInMainMenu();

    // A track's title: "language (name)", or the one of them it has.
    static QString titleForTrack(const platform::PlayerTrack &track);

private:
    QPointer<QObject> m_target;
};
