#pragma once

#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Movie/TLMovieStringFormatter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

namespace platform {
class MoviePlayer;
} // namespace platform

// The sheet of a movie window that moves the playhead to a typed time and sets the selection
// from two typed times. A time is "h:m:s.f" (fewer fields allowed) and may start with "+" or
// "-" to count from the present time or selection edge instead. Times are kept within the movie.
//
// What was typed and which parts were on are remembered for the rest of the process when the
// sheet ends with OK. Fields by object name: "timeText", "selectionStartText",
// "selectionEndText"; boxes "settingTime" and "settingSelection"; buttons "ok" and "cancel".
//
// The sheet deletes itself when it ends. Main thread only.
class TLMovieTimeSheetController : public QDialog
{
    Q_OBJECT

public:
    // Which field a paste command fills.
    enum FieldTag { TimeField = 1, SelectionStartField = 2, SelectionEndField = 3 };

    static TLMovieTimeSheetController *movieTimeSheetController();
    ~TLMovieTimeSheetController() override;

    // Shows the sheet on the window for the movie; OK applies it.
    void runForWindow(QWidget *window, platform::MoviePlayer *movie);
    void ok(QObject *sender);
    void cancel(QObject *sender);

    // Write one time of the movie into the field of the tag (other tags do nothing).
    void pasteCurrentTime(int tag);
    void pasteSelectionStartTime(int tag);
    void pasteSelectionEndTime(int tag);
    void pasteMovieEndTime(int tag);

    // The time of a text, and in mode +1 for a leading "+", -1 for "-", 0 otherwise.
    platform::MediaTime movieTimeFromString(const QString &string, int *mode) const;
    // Moves the playhead and sets the selection as the fields say.
    void setTime();
    void saveSettings();
    void restoreSettings();

    bool settingTime() const { return m_settingTime; }
    void setSettingTime(bool setting);
    bool settingSelection() const { return m_settingSelection; }
    void setSettingSelection(bool setting);

    platform::MoviePlayer *movie() const { return m_movie; }
    QLineEdit *timeText() const { return m_timeText; }
    QLineEdit *selectionStartText() const { return m_selectionStartText; }
    QLineEdit *selectionEndText() const { return m_selectionEndText; }

    // Forgets what earlier sheets remembered (tests).
    static void resetRememberedSettings();

private:
    TLMovieTimeSheetController();
    void awakeFromNib();
    QLineEdit *fieldForTag(int tag) const;
    void pasteTime(int tag, const platform::MediaTime &time);
    qint32 frameLength() const;
    void sheetDidEnd(int returnCode);

    QPointer<platform::MoviePlayer> m_movie;
    QPointer<QLineEdit> m_timeText;
    QPointer<QLineEdit> m_selectionStartText;
    QPointer<QLineEdit> m_selectionEndText;
    QPointer<QCheckBox> m_settingTimeBox;
    QPointer<QCheckBox> m_settingSelectionBox;
    TLMovieStringFormatter m_formatter;
    bool m_settingTime = true;
    bool m_settingSelection = false;
};
