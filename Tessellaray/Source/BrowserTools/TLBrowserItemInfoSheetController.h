#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/WindowDelegate.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <memory>

class TLBrowserController;
class TLBrowserItem;

// The sheet in which the person edits the notes of the selected items of a browser window.
// It starts with the text the browser proposes (the notes all the items share; none when they
// differ) and, when confirmed, hands its text and its items back to the browser, which keeps
// the edit as one undoable step. The text stays null until the person types, so a mixed
// selection confirmed untouched is handed a null text. Made for one use; it deletes itself
// once the sheet has ended. Main thread only.
class TLBrowserItemInfoSheetController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    static TLBrowserItemInfoSheetController *browserItemInfoSheetController();
    TLBrowserItemInfoSheetController();
    ~TLBrowserItemInfoSheetController() override;

    // Begins the sheet on the browser's window and returns at once. A browser window that
    // already shows a sheet takes no second one: the call beeps and ends.
    void runForBrowserController(TLBrowserController *browser,
                                 const QList<std::shared_ptr<TLBrowserItem>> &items, const QString &notes);

    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    // Closing the window is cancelling.
    bool windowShouldClose(platform::Window *window) override;

    TLBrowserController *browserController() const;
    QList<std::shared_ptr<TLBrowserItem>> items() const { return m_items; }
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    QPlainTextEdit *textView() const;

protected:
    void loadWindow() override;

private:
    void sheetDidEnd(int code);
    void end(int code);

    QPointer<TLBrowserController> m_browserController;
    QList<std::shared_ptr<TLBrowserItem>> m_items;
    QString m_notes;
    QPointer<QPlainTextEdit> m_textView;
};
