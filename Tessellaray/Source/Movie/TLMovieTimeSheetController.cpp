/*
 * Builds a dialog with three time fields, runs it over a movie window and, when it ends with 1,
 * turns the texts into a playhead time and a selection. The constructor fills the fields from
 * settings shared by the whole process; runForWindow() must follow, since it sets the movie and
 * connects the end of the dialog to sheetDidEnd(). From there setTime() parses each text, applies
 * its sign to the present value and keeps the result within the movie.
 */
#include "Tessellaray/Source/Movie/TLMovieTimeSheetController.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Transformers/FormatterValidator.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <optional>

using platform::MediaTime;
using platform::MediaTimeRange;

namespace {

// What the last sheet ended with OK, for the rest of the process.
struct Remembered
{
    // None until a sheet has been saved, which makes restoreSettings() leave the field as it is.
    std::optional<QString> time;
    std::optional<QString> selectionStart;
    std::optional<QString> selectionEnd;
    bool settingTime = true;
    bool settingSelection = false;
};

Remembered &remembered()
{
    // Made on first use and returned by reference, so that saving and resetting write to the one
    // shared copy.
    static Remembered settings;
    return settings;
}

// The lower limit for typed times, and the time pasted once the player has gone.
MediaTime zero()
{
    return MediaTime{0, platform::MovieAsset::timeScale, 0};
}

} // namespace

TLMovieTimeSheetController *TLMovieTimeSheetController::movieTimeSheetController()
{
    // The sheet starts without a parent, and its self-deletion is connected only in
    // runForWindow(); until then it belongs to the caller.
    return new TLMovieTimeSheetController;
}

void TLMovieTimeSheetController::resetRememberedSettings()
{
    remembered() = Remembered();
}

TLMovieTimeSheetController::TLMovieTimeSheetController()
{
    setObjectName(QStringLiteral("MovieTimeSheet"));
    setWindowTitle(tr("Time and Selection"));
    auto *grid = new QGridLayout(this);
    const auto field = [this](const QString &name) {
        auto *text = new QLineEdit(this);
        text->setObjectName(name);
        text->setPlaceholderText(QStringLiteral("00:00:00.00"));
        return text;
    };
    // Each field has a menu that fills it with one of the movie's times.
    const auto pasteButton = [this](int tag) {
        auto *button = new QToolButton(this);
        button->setText(tr("Paste"));
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        // The tag is captured by value, because the action runs long after this constructor's
        // lambda has returned.
        menu->addAction(tr("Current Time"), this, [this, tag] { pasteCurrentTime(tag); });
        menu->addAction(tr("Selection Start"), this, [this, tag] { pasteSelectionStartTime(tag); });
        menu->addAction(tr("Selection End"), this, [this, tag] { pasteSelectionEndTime(tag); });
        menu->addAction(tr("Movie End"), this, [this, tag] { pasteMovieEndTime(tag); });
        button->setMenu(menu);
        return button;
    };
    m_settingTimeBox = new QCheckBox(tr("Go to time:"), this);
    m_settingTimeBox->setObjectName(QStringLiteral("settingTime"));
    m_timeText = field(QStringLiteral("timeText"));
    grid->addWidget(m_settingTimeBox, 0, 0);
    grid->addWidget(m_timeText, 0, 1);
    grid->addWidget(pasteButton(TimeField), 0, 2);
    m_settingSelectionBox = new QCheckBox(tr("Select from:"), this);
    m_settingSelectionBox->setObjectName(QStringLiteral("settingSelection"));
    m_selectionStartText = field(QStringLiteral("selectionStartText"));
    grid->addWidget(m_settingSelectionBox, 1, 0);
    grid->addWidget(m_selectionStartText, 1, 1);
    grid->addWidget(pasteButton(SelectionStartField), 1, 2);
    grid->addWidget(new QLabel(tr("to:"), this), 2, 0, Qt::AlignRight);
    m_selectionEndText = field(QStringLiteral("selectionEndText"));
    grid->addWidget(m_selectionEndText, 2, 1);
    grid->addWidget(pasteButton(SelectionEndField), 2, 2);
    auto *hint = new QLabel(tr("Start a time with + or - to move from where it is now."), this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 3, 0, 1, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(m_settingTimeBox, &QCheckBox::toggled, this, &TLMovieTimeSheetController::setSettingTime);
    connect(m_settingSelectionBox, &QCheckBox::toggled, this, &TLMovieTimeSheetController::setSettingSelection);
    // Comes last because it uses the fields and boxes made above, which are null until then.
    awakeFromNib();
}

TLMovieTimeSheetController::~TLMovieTimeSheetController() = default;

void TLMovieTimeSheetController::awakeFromNib()
{
    // Each validator is a child of its field, and all three share the sheet's one formatter.
    for (QLineEdit *field : {m_timeText.data(), m_selectionStartText.data(), m_selectionEndText.data()})
        field->setValidator(new platform::FormatterValidator(&m_formatter, field));
    restoreSettings();
}

void TLMovieTimeSheetController::runForWindow(QWidget *window, platform::MoviePlayer *movie)
{
    // Held weakly: if the player is destroyed while the sheet is open, this turns null and the
    // later checks see it.
    m_movie = movie;
    // Reparenting hides a widget, so this has to come before open().
    setParent(window, Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The unique connection keeps a second run of the same sheet from applying the times twice.
    connect(this, &QDialog::finished, this, &TLMovieTimeSheetController::sheetDidEnd, Qt::UniqueConnection);
    open();
}

void TLMovieTimeSheetController::ok(QObject *)
{
    // Emits finished(1), which brings control to sheetDidEnd(); only this code applies the fields.
    done(1);
}

void TLMovieTimeSheetController::cancel(QObject *)
{
    done(0);
}

void TLMovieTimeSheetController::sheetDidEnd(int returnCode)
{
    hide();
    if (returnCode == 1)
        setTime();
    // Deletion waits for the event loop, because this runs inside the sheet's own finished signal.
    deleteLater();
}

// MARK: Settings

void TLMovieTimeSheetController::saveSettings()
{
    Remembered &settings = remembered();
    settings.time = m_timeText->text();
    settings.selectionStart = m_selectionStartText->text();
    settings.selectionEnd = m_selectionEndText->text();
    settings.settingTime = m_settingTime;
    settings.settingSelection = m_settingSelection;
}

void TLMovieTimeSheetController::restoreSettings()
{
    const Remembered &settings = remembered();
    if (settings.time)
        m_timeText->setText(*settings.time);
    if (settings.selectionStart)
        m_selectionStartText->setText(*settings.selectionStart);
    if (settings.selectionEnd)
        m_selectionEndText->setText(*settings.selectionEnd);
    // The texts are set before this so that selectAll() covers them. The later call decides the
    // focus: with both parts on it lands on the selection start, with only the time on it returns
    // to the time field.
    setSettingTime(settings.settingTime);
    setSettingSelection(settings.settingSelection);
}

void TLMovieTimeSheetController::setSettingTime(bool setting)
{
    m_settingTime = setting;
    // A change here emits toggled, which calls this method again; that second setChecked() changes
    // nothing and emits nothing, so it stops after one round.
    m_settingTimeBox->setChecked(setting);
    m_timeText->setEnabled(setting);
    // Turning a part on puts the cursor in its field; turning it off disables the field, so the
    // focus moves to the other part if that is on.
    if (setting) {
        m_timeText->setFocus();
        m_timeText->selectAll();
    } else if (m_settingSelection) {
        m_selectionStartText->setFocus();
        m_selectionStartText->selectAll();
    }
}

void TLMovieTimeSheetController::setSettingSelection(bool setting)
{
    m_settingSelection = setting;
    m_settingSelectionBox->setChecked(setting);
    // One box governs both ends of the selection, and the start takes the focus.
    m_selectionStartText->setEnabled(setting);
    m_selectionEndText->setEnabled(setting);
    if (setting) {
        m_selectionStartText->setFocus();
        m_selectionStartText->selectAll();
    } else if (m_settingTime) {
        m_timeText->setFocus();
        m_timeText->selectAll();
    }
}

// MARK: Paste

QLineEdit *TLMovieTimeSheetController::fieldForTag(int tag) const
{
    switch (tag) {
    case TimeField:
        return m_timeText;
    case SelectionStartField:
        return m_selectionStartText;
    case SelectionEndField:
        return m_selectionEndText;
    default:
        // Tags begin at 1, so 0 and other unknown values end here and pasteTime() ignores them.
        return nullptr;
    }
}

qint32 TLMovieTimeSheetController::frameLength() const
{
    // 0 means that no open movie can give a frame length.
    return m_movie && m_movie->isOpen() ? TLMovie::frameLength(m_movie->movie()) : 0;
}

void TLMovieTimeSheetController::pasteTime(int tag, const MediaTime &time)
{
    QLineEdit *field = fieldForTag(tag);
    if (!field)
        return;
    // setText() bypasses the validator, so the typing limits do not apply to a pasted time.
    field->setText(TLString::stringWithMovieTime(time, frameLength()));
    field->setFocus();
    field->selectAll();
}

void TLMovieTimeSheetController::pasteCurrentTime(int tag)
{
    pasteTime(tag, m_movie ? m_movie->currentTime() : zero());
}

void TLMovieTimeSheetController::pasteSelectionStartTime(int tag)
{
    pasteTime(tag, m_movie ? m_movie->selection().start : zero());
}

void TLMovieTimeSheetController::pasteSelectionEndTime(int tag)
{
    pasteTime(tag, m_movie ? m_movie->selection().end() : zero());
}

void TLMovieTimeSheetController::pasteMovieEndTime(int tag)
{
    pasteTime(tag, m_movie ? m_movie->duration() : zero());
}

// MARK: Applying

MediaTime TLMovieTimeSheetController::movieTimeFromString(const QString &string, int *mode) const
{
    // The sign is taken off before parsing and returned apart, so "-0:10" gives ten seconds and
    // mode -1, and the caller does the subtraction. Only one leading sign is removed.
    int sign = 0;
    QString text = string;
    if (text.startsWith(QLatin1Char('+'))) {
        sign = 1;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('-'))) {
        sign = -1;
        text.remove(0, 1);
    }
    if (mode)
        *mode = sign;
    // Using the scale of the player's current time gives the result the same units; it is 0 once
    // the player has gone.
    const qint64 scale = m_movie ? m_movie->currentTime().timeScale : 0;
    return TLString::movieTimeValueWithScale(text, scale, frameLength());
}

void TLMovieTimeSheetController::setTime()
{
    // Saved before the movie is checked, so what was typed is remembered even if the movie has
    // gone.
    saveSettings();
    if (!m_movie || !m_movie->isOpen())
        return;
    // A time typed past either end of the movie stops there.
    const MediaTime length = m_movie->duration();
    // In a 60-second movie, 70 seconds becomes 60 and anything below zero becomes zero.
    const auto clamped = [&length](const MediaTime &time) {
        if (MediaTime::compare(time, zero()) < 0)
            return zero();
        return MediaTime::compare(time, length) > 0 ? length : time;
    };
    if (m_settingTime) {
        int mode = 0;
        const MediaTime t = movieTimeFromString(m_timeText->text(), &mode);
        const MediaTime now = m_movie->currentTime();
        // With the playhead at 1:00, "+0:10" goes to 1:10, "-0:10" to 0:50 and "0:10" to 0:10.
        const MediaTime target = mode < 0 ? now - t : mode > 0 ? now + t : t;
        m_movie->setCurrentTime(clamped(target));
    }
    if (m_settingSelection) {
        int startMode = 0;
        int endMode = 0;
        MediaTime s = movieTimeFromString(m_selectionStartText->text(), &startMode);
        MediaTime e = movieTimeFromString(m_selectionEndText->text(), &endMode);
        // Both old edges are read before either changes, so two relative texts each count from the
        // old selection.
        const MediaTimeRange selection = m_movie->selection();
        const MediaTime s0 = selection.start;
        const MediaTime e0 = selection.end();
        // An empty field beside a relative one keeps its edge of the selection.
        if (startMode == 0 && s.value == 0 && endMode != 0)
            s = s0;
        // With 10 to 20 seconds selected, a start of "+0:05" and an empty end give 15 to 20. The
        // test is on the parsed value, so a typed zero acts like an empty field.
        if (startMode != 0 && endMode == 0 && e.value == 0)
            e = e0;
        // Signs are applied only after the two tests above, which need the values as parsed.
        if (startMode != 0)
            s = startMode < 0 ? s0 - s : s0 + s;
        if (endMode != 0)
            e = endMode < 0 ? e0 - e : e0 + e;
        // Both edges are held within the movie before the length is taken: for 10 to 20 seconds of
        // 60, an end of "+1:00" makes 80, is cut to 60 and gives a length of 50.
        s = clamped(s);
        e = clamped(e);
        m_movie->setSelection(MediaTimeRange{s, e - s});
    }
}
