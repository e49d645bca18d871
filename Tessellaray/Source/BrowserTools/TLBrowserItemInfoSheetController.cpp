/*
 * Lets a person edit one text of notes for a set of browser items in a sheet on the browser's
 * window. runForBrowserController() loads the window, fills in the text and begins the sheet. OK,
 * Cancel, closing the sheet and closing the browser window all lead to end(), which ends the sheet
 * with code 1 or 0. The sheet's callback, sheetDidEnd(), then passes the text and items to the
 * browser's organiser for code 1 and schedules the controller's deletion.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserItemInfoSheetController.h"

#include "Platform/Windows/Panel.h"
#include "Platform/Windows/CancelButton.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TLBrowserItemInfoSheetController *TLBrowserItemInfoSheetController::browserItemInfoSheetController()
{
    return new TLBrowserItemInfoSheetController;
}

TLBrowserItemInfoSheetController::TLBrowserItemInfoSheetController() = default;

TLBrowserItemInfoSheetController::~TLBrowserItemInfoSheetController() = default;

void TLBrowserItemInfoSheetController::loadWindow()
{
    auto *sheet = new platform::Panel;
    sheet->setObjectName(QStringLiteral("BrowserItemInfoSheet"));
    sheet->setTitle(tr("Notes"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(tr("Notes:"), content));
    m_textView = new QPlainTextEdit(content);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setMinimumSize(360, 160);
    // Once edited, the text is a text, an emptied field included.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_textView->toPlainText();
        m_notes = text.isNull() ? QString(QLatin1String("")) : text;
    });
    layout->addWidget(m_textView);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    platform::CancelButton::set(sheet, buttons->button(QDialogButtonBox::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addWidget(buttons);
    sheet->setCentralWidget(content);
    sheet->adjustSize();
    // Makes this object the one asked by windowShouldClose(), so that closing the sheet counts as
    // cancelling.
    sheet->setDelegate(this);
    setWindow(sheet);
}

TLBrowserController *TLBrowserItemInfoSheetController::browserController() const
{
    return m_browserController;
}

QPlainTextEdit *TLBrowserItemInfoSheetController::textView() const
{
    // Called for its side effect: it makes sure loadWindow() has run and m_textView exists.
    window();
    return m_textView;
}

void TLBrowserItemInfoSheetController::setNotes(const QString &notes)
{
    window();
    {
        // The field shows the text; the text stays null when none was given.
        const QSignalBlocker quiet(m_textView);
        m_textView->setPlainText(notes);
    }
    // Taken from the argument and not read back from the field, so a null text stays null until an
    // edit replaces it.
    m_notes = notes;
}

void TLBrowserItemInfoSheetController::runForBrowserController(
    TLBrowserController *browser, const QList<std::shared_ptr<TLBrowserItem>> &items, const QString &notes)
{
    platform::Window *parent = browser ? browser->window() : nullptr;
    // A refused run never reaches sheetDidEnd(), so the object has to schedule its own deletion
    // here. A caller must not keep the pointer after such a run.
    if (!parent || parent->attachedSheet()) {
        QApplication::beep();
        deleteLater();
        return;
    }
    window();
    m_browserController = browser;
    m_items = items;
    setNotes(notes);
    // A browser window that closes under the sheet ends it as cancelled.
    connect(parent, &platform::Window::windowWillClose, this, [this] { cancel(this); });
    // Returns at once; the outcome arrives later through the callback, which is why the browser,
    // items and text are kept in members.
    parent->beginSheet(window(), [this](int code) { sheetDidEnd(code); });
    m_textView->setFocus();
}

void TLBrowserItemInfoSheetController::ok(QObject *)
{
    end(1);
}

void TLBrowserItemInfoSheetController::cancel(QObject *)
{
    end(0);
}

void TLBrowserItemInfoSheetController::end(int code)
{
    platform::Window *parent = m_browserController ? m_browserController->window() : nullptr;
    // Acts only while this window is still the attached sheet, so a second OK or Cancel after the
    // end does nothing.
    if (parent && parent->attachedSheet() == window())
        parent->endSheet(window(), code);
}

void TLBrowserItemInfoSheetController::sheetDidEnd(int code)
{
    if (window())
        window()->orderOut();
    // The browser is checked again because it may have gone while the sheet was up; the edit is
    // then dropped.
    if (code == 1 && m_browserController)
        m_browserController->organiser()->setNotes(m_notes, m_items);
    // Deferred, since this can run inside a signal of one of the sheet's own buttons.
    deleteLater();
}

bool TLBrowserItemInfoSheetController::windowShouldClose(platform::Window *)
{
    cancel(this);
    // The window is never closed directly: cancel() ends the sheet, and sheetDidEnd() takes the
    // window off the screen.
    return false;
}
