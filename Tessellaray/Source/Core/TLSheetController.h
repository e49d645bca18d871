#pragma once

#include <QDialog>
#include <QPointer>

#include <chrono>

class QBoxLayout;
class QPushButton;

// A sheet that one run of a command shows over a window, and what every such sheet does the
// same way: OK and Cancel (object names "ok" and "cancel"), a preview brought up to date a quiet
// moment after the last of a burst of changes, and an end that drops the preview still due,
// stops the sheet's work, does what OK asks for and deletes the sheet. A sheet that keeps its
// frame opens at the size it was last closed at, stored under its object name.
//
// Main thread only.
class TLSheetController : public QDialog
{
    Q_OBJECT

public:
    enum class Frame { Fixed, Kept };

    ~TLSheetController() override;

    // End the sheet as its buttons do.
    virtual void ok(QObject *sender = nullptr);
    virtual void cancel(QObject *sender = nullptr);
    virtual void updatePreview() = 0;

protected:
    // The name is the sheet's object name.
    TLSheetController(const QString &name, Frame frame);

    // OK and Cancel in a row, added to layout.
    void addButtons(QBoxLayout *layout);
    void setOKEnabled(bool enabled);
    // Shows the sheet, window-modal on the window. (QDialog::open() makes every dialog it shows
    // window-modal: one without a window blocks no other.)
    void beginSheet(QWidget *window);
    // Asks for updatePreview() after the delay; a request still waiting is dropped, so a burst
    // of them updates once, the delay after the last.
    void schedulePreviewUpdate(std::chrono::milliseconds delay);
    void cancelPreviewUpdate();

    // The sheet is ending, with OK or Cancel: what it still has running is not wanted any more.
    virtual void sheetWillEnd() {}
    // The sheet ended with OK; its work was stopped before.
    virtual void sheetDidAccept() = 0;

private:
    void sheetDidEnd(int returnCode);

    Frame m_frame;
    QPointer<QPushButton> m_okButton;
};
