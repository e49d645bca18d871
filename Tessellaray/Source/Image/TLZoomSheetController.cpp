/*
 * Keeps a single zoom factor and derives the percentage, width and height it shows from that and
 * the content size. Text typed in a field is turned into a zoom and goes through setZoom(), which
 * refreshes the fields and then emits zoomChanged(). runForWindow() takes size and zoom from the
 * delegate; sheetDidEnd() hands the zoom back if the dialog ended with 1, and has the sheet
 * deleted either way.
 */
#include "Tessellaray/Source/Image/TLZoomSheetController.h"

#include "Platform/Transformers/FormatterValidator.h"
#include "Tessellaray/Source/Image/TLZooming.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// A side of the content at a zoom, as the fields show it: the float product, halves to even.
qint32 sideAtZoom(float zoom, double side)
{
    // 5 at zoom 0.5 is 2.5 and gives 2, while 7 gives 3.5 and so 4.
    return qint32(std::nearbyint(zoom * float(side)));
}

} // namespace

TLZoomSheetController *TLZoomSheetController::zoomSheetController()
{
    return new TLZoomSheetController;
}

TLZoomSheetController::TLZoomSheetController()
{
    setObjectName(QStringLiteral("ZoomSheet"));
    setWindowTitle(tr("Zoom"));
    auto *layout = new QFormLayout(this);
    const auto field = [this](const QString &name) {
        auto *text = new QLineEdit(this);
        text->setObjectName(name);
        return text;
    };
    m_zoomText = field(QStringLiteral("zoomText"));
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_zoomText);
    zoomRow->addWidget(new QLabel(QStringLiteral("%"), this));
    layout->addRow(tr("Zoom:"), zoomRow);
    m_widthText = field(QStringLiteral("widthText"));
    layout->addRow(tr("Width:"), m_widthText);
    m_heightText = field(QStringLiteral("heightText"));
    layout->addRow(tr("Height:"), m_heightText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addRow(buttons);
    // Comes last because it attaches validators and connections to the fields made above.
    awakeFromNib();
}

TLZoomSheetController::~TLZoomSheetController() = default;

void TLZoomSheetController::awakeFromNib()
{
    QLineEdit *fields[3] = {m_zoomText, m_widthText, m_heightText};
    for (int i = 0; i < 3; ++i) {
        m_formatters[i] = std::make_unique<TLValidatingFormatter>(this, true, i == 0 ? QStringLiteral("%") : QString(),
                                                                  fields[i]);
        fields[i]->setValidator(new platform::FormatterValidator(m_formatters[i].get(), fields[i]));
    }
    // textEdited reports the user's typing but not setText(), so the texts written by
    // updateFields() do not come back as new zooms. Typing 50 sets 0.5; an emptied field reads as
    // 0.
    connect(m_zoomText, &QLineEdit::textEdited, this,
            [this](const QString &text) { setZoom(text.toFloat() / 100.0f); });
    connect(m_widthText, &QLineEdit::textEdited, this, [this](const QString &text) { setWidth(text.toInt()); });
    connect(m_heightText, &QLineEdit::textEdited, this, [this](const QString &text) { setHeight(text.toInt()); });
}

void TLZoomSheetController::runForWindow(QWidget *window, Zooming *delegate)
{
    m_delegate = delegate;
    // Goes null by itself when the delegate is destroyed, which lets delegate() tell whether the
    // plain pointer may still be used.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    if (delegate) {
        // Set before the zoom, since setZoom() already computes width and height from it.
        m_contentSize = delegate->contentSize();
        setZoom(delegate->currentZoom());
    }
    updateFields();
    setParent(window, Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Unique, so that running the sheet again does not make sheetDidEnd() run twice for one
    // ending.
    connect(this, &QDialog::finished, this, &TLZoomSheetController::sheetDidEnd, Qt::UniqueConnection);
    open();
}

void TLZoomSheetController::ok(QObject * /*sender*/)
{
    done(1);
}

void TLZoomSheetController::cancel(QObject * /*sender*/)
{
    done(0);
}

void TLZoomSheetController::sheetDidEnd(int returnCode)
{
    hide();
    if (returnCode == 1) {
        if (Zooming *target = delegate())
            target->setZoomPercent(m_zoom);
    }
    // Deleted later, not at once, because this runs inside the dialog's own finished signal.
    deleteLater();
}

bool TLZoomSheetController::isPartialStringValid(const QString &partialString, QString * /*newEditingString*/,
                                                 QString * /*errorDescription*/, QObject * /*context*/)
{
    // A decimal point or a minus sign is refused. Empty text passes, so a field can be cleared
    // while typing.
    for (const QChar c : partialString) {
        if (c.category() != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

void TLZoomSheetController::setZoom(float zoom)
{
    m_zoom = zoom;
    updateFields();
    Q_EMIT zoomChanged();
}

void TLZoomSheetController::setContentSize(platform::Size size)
{
    m_contentSize = size;
    updateFields();
}

Zooming *TLZoomSheetController::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

qint32 TLZoomSheetController::width() const
{
    return sideAtZoom(m_zoom, m_contentSize.width);
}

// With content of 800 by 600, a width of 400 gives zoom 0.5, and the height field follows with
// 300.
void TLZoomSheetController::setWidth(qint32 width)
{
    if (m_contentSize.width != 0)
        setZoom(float(width / m_contentSize.width));
}

qint32 TLZoomSheetController::height() const
{
    return sideAtZoom(m_zoom, m_contentSize.height);
}

void TLZoomSheetController::setHeight(qint32 height)
{
    if (m_contentSize.height != 0)
        setZoom(float(height / m_contentSize.height));
}

void TLZoomSheetController::updateFields()
{
    if (m_updating || !m_zoomText)
        return;
    m_updating = true;
    // The field being typed in keeps its text; the other two follow it.
    const auto show = [](QLineEdit *field, const QString &text) {
        // Compares numbers, not texts: a focused field holding "0400" keeps it when the value is
        // 400, and an emptied one stays empty at 0. Rewriting it would move the cursor while the
        // user types.
        if (!field->hasFocus() || field->text().toInt() != text.toInt())
            field->setText(text);
    };
    show(m_zoomText, QString::number(qint32(std::nearbyint(m_zoom * 100.0f))));
    show(m_widthText, QString::number(width()));
    show(m_heightText, QString::number(height()));
    m_updating = false;
}
