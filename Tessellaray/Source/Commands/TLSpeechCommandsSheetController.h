#pragma once

#include <QDialog>
#include <QPointer>
#include <QTableWidget>
#include <QVariantList>

class TLSpeechRecognizer;

// The sheet in which the person edits the speech commands' phrases: one row per command,
// sorted by its title, the phrase editable beside it. It works on a copy; OK hands the copy to
// the recogniser (which listens for the new phrases and writes the file when anything
// changed), Cancel drops it. Made per use; it deletes itself once it has ended. Main thread
// only.
class TLSpeechCommandsSheetController : public QDialog
{
    Q_OBJECT

public:
    static TLSpeechCommandsSheetController *speechCommandsSheetController();
    ~TLSpeechCommandsSheetController() override;

    // Shows the sheet on the window (application-modal without one) with the recogniser's
    // commands.
    void runForWindow(QWidget *window, TLSpeechRecognizer *recognizer);
    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);

    // The working copy, in the recogniser's order.
    QVariantList speechCommands() const { return m_speechCommands; }
    // Column 0 the titles, column 1 the phrases.
    QTableWidget *tableView() const { return m_tableView; }

protected:
    TLSpeechCommandsSheetController();

private:
    void reloadTable();
    void itemChanged(QTableWidgetItem *item);
    void sheetDidEnd(int returnCode);

    QPointer<TLSpeechRecognizer> m_recognizer;
    QVariantList m_speechCommands;
    QPointer<QTableWidget> m_tableView;
};
