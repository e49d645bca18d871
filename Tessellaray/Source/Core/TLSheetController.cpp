/*
 * Runs a sheet from beginSheet() to its deletion. The buttons call the virtual ok() and cancel(),
 * which pass 1 or 0 to done(); its finished signal leads to sheetDidEnd(), where the subclass's
 * hooks run. Preview requests share one key, so that scheduling and cancelling address the same
 * request.
 */
#include "Tessellaray/Source/Core/TLSheetController.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

const QString previewKey = QStringLiteral("updatePreview");

} // namespace

TLSheetController::TLSheetController(const QString &name, Frame frame) : m_frame(frame)
{
    setObjectName(name);
}

TLSheetController::~TLSheetController()
{
    // The parent window can delete the sheet without sheetDidEnd() having run, so a preview still
    // due is dropped here too.
    platform::DelayedPerform::cancel(this);
}

void TLSheetController::ok(QObject *)
{
    done(1);
}

void TLSheetController::cancel(QObject *)
{
    done(0);
}

void TLSheetController::addButtons(QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
}

void TLSheetController::setOKEnabled(bool enabled)
{
    if (m_okButton)
        m_okButton->setEnabled(enabled);
}

void TLSheetController::beginSheet(QWidget *window)
{
    if (m_frame == Frame::Kept) {
        if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(objectName()))
            resize(int(frame->size.width), int(frame->size.height));
    }
    setParent(window, Qt::Sheet);
    // The unique connection keeps a repeated beginSheet() from running sheetDidEnd() twice for one
    // end.
    connect(this, &QDialog::finished, this, &TLSheetController::sheetDidEnd, Qt::UniqueConnection);
    open();
}

void TLSheetController::schedulePreviewUpdate(std::chrono::milliseconds delay)
{
    platform::DelayedPerform::perform(
        this, delay, [this] { updatePreview(); }, previewKey);
}

void TLSheetController::cancelPreviewUpdate()
{
    platform::DelayedPerform::cancel(this, previewKey);
}

void TLSheetController::sheetDidEnd(int returnCode)
{
    // The size is stored after Cancel as well as OK; the origin is 0, 0 because beginSheet() reads
    // back only the size.
    if (m_frame == Frame::Kept)
        TLWindow::saveFrameUsingName(platform::Rect(0, 0, width(), height()), objectName());
    hide();
    cancelPreviewUpdate();
    sheetWillEnd();
    if (returnCode == 1)
        sheetDidAccept();
    // This runs inside the sheet's own finished signal, so deletion has to wait for the event
    // loop.
    deleteLater();
}
