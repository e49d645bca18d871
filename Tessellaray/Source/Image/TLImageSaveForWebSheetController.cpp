/*
 * Encodes an image document's picture for the web, previews the result and writes it to a file.
 * runForImageController loads the stored options, makes a first preview and opens the dialog. From
 * then on an edit goes through setOption into m_options, which updates the controls and starts or
 * pushes back a timer; when it fires, updatePreview encodes the picture into m_imageData. The
 * preview, the file size text and the saved file all come from those bytes. When the dialog
 * finishes, sheetDidEnd saves if it was confirmed and then deletes the object.
 */
#include "Tessellaray/Source/Image/TLImageSaveForWebSheetController.h"

#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Transformers/FormatterValidator.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLCenteredView.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindow.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

const QString TLImageSaveForWebSheetController::fileTypeKey = QStringLiteral("fileType");
const QString TLImageSaveForWebSheetController::sizeKey = QStringLiteral("size");
const QString TLImageSaveForWebSheetController::qualityKey = QStringLiteral("quality");
const QString TLImageSaveForWebSheetController::progressiveKey = QStringLiteral("progressive");
const QString TLImageSaveForWebSheetController::preserveAlphaKey = QStringLiteral("preserveAlpha");

namespace {

// The sheet sits on its window, so only its size is worth keeping.
const QString FrameName = QStringLiteral("ImageSaveForWebSheet");

// A single change waits this long before it is encoded; a change while a preview is pending
// moves the preview this far after itself.
constexpr int FirstPreviewDelayMs = 660;
constexpr int PushedBackPreviewDelayMs = 1000;

// The size fields offer at most this much of the picture.
constexpr double MaximumSize = 1.5;

// A side in whole pixels; a stored size far out of range must not overflow the integer.
qint32 wholePixels(double side)
{
    // Negative sides become 0 and huge ones 2147483647. The conversion cuts off a fraction, so
    // callers round or floor first.
    return qint32(std::clamp(side, 0.0, double(std::numeric_limits<qint32>::max())));
}

} // namespace

// The new object has no parent and belongs to itself: sheetDidEnd calls deleteLater once the
// dialog has finished, so a caller must not delete it or keep using it after that.
TLImageSaveForWebSheetController *TLImageSaveForWebSheetController::imageSaveForWebSheetController()
{
    return new TLImageSaveForWebSheetController;
}

// The list is built once, on the first call, and its order is the order of the pop-up. The
// identifier becomes the item's data and is the value stored under fileTypeKey; the title is only
// shown.
const QList<QVariantMap> &TLImageSaveForWebSheetController::fileTypes()
{
    static const QList<QVariantMap> types = [] {
        QList<QVariantMap> list;
        const auto add = [&list](const QString &identifier, const QString &title) {
            list.append({{QStringLiteral("identifier"), identifier}, {QStringLiteral("title"), title}});
        };
        add(platform::TypeRegistry::jpegType, QStringLiteral("JPEG"));
        add(platform::TypeRegistry::pngType, QStringLiteral("PNG"));
        add(platform::TypeRegistry::gifType, QStringLiteral("GIF"));
        return list;
    }();
    return types;
}

// Builds the whole form in code and calls awakeFromNib last, because that step connects the
// controls and needs them all to exist. Filling the type pop-up before it is connected also keeps
// its first currentIndexChanged from reaching setOption.
TLImageSaveForWebSheetController::TLImageSaveForWebSheetController()
{
    setObjectName(QStringLiteral("ImageSaveForWebSheet"));
    setWindowTitle(tr("Save for Web"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_fileTypePopUp = new QComboBox(this);
    m_fileTypePopUp->setObjectName(QStringLiteral("fileTypePopUp"));
    for (const QVariantMap &type : fileTypes())
        m_fileTypePopUp->addItem(type.value(QStringLiteral("title")).toString(), type.value(QStringLiteral("identifier")));
    form->addRow(tr("Format:"), m_fileTypePopUp);

    const auto sideRow = [this, form](const QString &name, const QString &label) {
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(tr("pixels"), this));
        form->addRow(label, row);
        return field;
    };
    m_widthField = sideRow(QStringLiteral("widthField"), tr("Width:"));
    m_heightField = sideRow(QStringLiteral("heightField"), tr("Height:"));

    m_qualitySlider = new QSlider(Qt::Horizontal, this);
    m_qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    m_qualitySlider->setRange(0, 100);
    form->addRow(tr("Quality:"), m_qualitySlider);
    m_progressiveCheckbox = new QCheckBox(tr("Progressive"), this);
    m_progressiveCheckbox->setObjectName(QStringLiteral("progressiveCheckbox"));
    form->addRow(QString(), m_progressiveCheckbox);
    m_transparencyCheckbox = new QCheckBox(tr("Preserve transparency"), this);
    m_transparencyCheckbox->setObjectName(QStringLiteral("transparencyCheckbox"));
    form->addRow(QString(), m_transparencyCheckbox);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setMinimumSize(360, 270);
    // The label needs no parent here, since setWidget hands it over to the scroll area.
    m_imageView = new QLabel;
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_scrollView->setWidget(m_imageView);
    layout->addWidget(m_scrollView, 1);

    auto *bottom = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 0 makes the bar a busy indicator: the encoding reports no progress that
    // could be shown as a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(48);
    m_progress->hide();
    bottom->addWidget(m_progress);
    m_fileSizeLabel = new QLabel(this);
    m_fileSizeLabel->setObjectName(QStringLiteral("fileSizeText"));
    bottom->addWidget(m_fileSizeLabel, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    awakeFromNib();
}

// Covers an object that is destroyed without passing through sheetDidEnd, which otherwise removes
// the thumbnail observer.
TLImageSaveForWebSheetController::~TLImageSaveForWebSheetController()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

// Connects the controls to the options. The size fields use textEdited, which setText does not
// emit, so updateControls can rewrite them without calling setWidth or setHeight. The other
// controls signal programmatic changes too, and their handlers therefore do nothing while
// m_updatingControls is set.
void TLImageSaveForWebSheetController::awakeFromNib()
{
    TLCenteredView::replaceContentViewInScrollView(m_scrollView);
    m_scrollView->setBackgroundRole(QPalette::Window);

    QLineEdit *fields[2] = {m_widthField, m_heightField};
    for (int i = 0; i < 2; ++i) {
        m_formatters[i] = std::make_unique<TLValidatingFormatter>(this, true, QString(), fields[i]);
        fields[i]->setValidator(new platform::FormatterValidator(m_formatters[i].get(), fields[i]));
    }
    // An emptied field is being retyped: the size stays until a number stands there.
    connect(m_widthField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            setWidth(text.toInt());
    });
    connect(m_heightField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            setHeight(text.toInt());
    });
    connect(m_fileTypePopUp, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_updatingControls && index >= 0)
            setOption(fileTypeKey, m_fileTypePopUp->itemData(index));
    });
    connect(m_qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_updatingControls)
            setOption(qualityKey, double(value) / 100.0);
    });
    connect(m_progressiveCheckbox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updatingControls)
            setOption(progressiveKey, on);
    });
    connect(m_transparencyCheckbox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updatingControls)
            setOption(preserveAlphaKey, on);
    });
    // updatePreview emits this signal after it has stored the new bytes, so the text describes the
    // latest encoding.
    connect(this, &TLImageSaveForWebSheetController::imageDataChanged, this,
            [this] { m_fileSizeLabel->setText(fileSizeText()); });
}

// Null when no preview is pending.
QTimer *TLImageSaveForWebSheetController::timer() const
{
    return m_timer;
}

QLineEdit *TLImageSaveForWebSheetController::widthField() const
{
    return m_widthField;
}

QLineEdit *TLImageSaveForWebSheetController::heightField() const
{
    return m_heightField;
}

QLabel *TLImageSaveForWebSheetController::imageView() const
{
    return m_imageView;
}

QProgressBar *TLImageSaveForWebSheetController::progress() const
{
    return m_progress;
}

QScrollArea *TLImageSaveForWebSheetController::scrollView() const
{
    return m_scrollView;
}

// --- Running the sheet ---------------------------------------------------------------------

void TLImageSaveForWebSheetController::runForImageController(TLImageController *controller)
{
    // The controller must be set before the options, because setOptions updates the controls, and
    // these need the document's size and alpha.
    m_parentController = controller;
    setOptions(TLPreferences::objectForKey(ImageSaveForWebSettings).toMap());

    if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(FrameName))
        resize(int(frame->size.width), int(frame->size.height));

    // The first preview is encoded at once and not through the timer, so the dialog opens with a
    // picture and a file size.
    updatePreview(nullptr);

    if (TLImageDocument *document = parentDocument()) {
        // The observer is tied to this document's thumbnail object, whose change is taken as the
        // sign that the picture must be encoded again.
        if (QObject *thumbnail = document->thumbnailObject())
            platform::NotificationCenter::defaultCenter()->addObserver(
                this, TLThumbnailChanged, thumbnail, [this](const platform::Notification &) { imageChanged(); });
    }

    platform::Window *window = controller ? controller->window() : nullptr;
    setParent(window, Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The unique connection keeps a second run of the same object from calling sheetDidEnd twice
    // for one finish. open returns immediately, so the outcome arrives only through this signal.
    connect(this, &QDialog::finished, this, &TLImageSaveForWebSheetController::sheetDidEnd, Qt::UniqueConnection);
    open();
}

void TLImageSaveForWebSheetController::ok(QObject * /*sender*/)
{
    // The result code 1 is what makes sheetDidEnd save; cancel passes 0.
    done(1);
}

void TLImageSaveForWebSheetController::cancel(QObject * /*sender*/)
{
    done(0);
}

void TLImageSaveForWebSheetController::sheetDidEnd(int returnCode)
{
    // Observing stops first, so that a thumbnail change cannot schedule another preview while the
    // sheet is closing.
    platform::NotificationCenter::defaultCenter()->removeObserver(this, TLThumbnailChanged);
    // QDialog is named here because this class has its own width and height, which give the size
    // of the output picture and not of the dialog.
    TLWindow::saveFrameUsingName(platform::Rect(0, 0, QDialog::width(), QDialog::height()), FrameName);
    hide();
    // A preview still pending when the sheet is confirmed holds the latest settings: the save
    // makes it before writing, so the timer may only go once the save is done.
    if (returnCode == 1)
        save();
    stopTimer();
    setOptions({});
    // Deletion is deferred because this method runs inside a signal emitted by the object itself.
    deleteLater();
}

// --- Settings --------------------------------------------------------------------------------

void TLImageSaveForWebSheetController::setOptions(const QVariantMap &options)
{
    // Replaces all options and remembers which keys they had. setOption schedules a preview only
    // for those keys, so the map passed in must contain each option whose later change should
    // encode the picture again. No preview is scheduled here; runForImageController makes its own.
    m_options = options;
    m_observedKeys = options.keys();
    updateControls();
    Q_EMIT optionsChanged();
}

void TLImageSaveForWebSheetController::setOption(const QString &key, const QVariant &value)
{
    // The value is stored before the controls are updated, since they are filled from m_options.
    // That is how typing a width also changes the height field.
    m_options.insert(key, value);
    updateControls();
    Q_EMIT optionsChanged();
    if (m_observedKeys.contains(key))
        scheduleUpdatePreview();
}

float TLImageSaveForWebSheetController::scale() const
{
    // One factor serves both sides, which keeps the proportions. Without a stored size it is 1.0,
    // the full size of the cropped picture.
    return m_options.value(sizeKey, 1.0).toFloat();
}

void TLImageSaveForWebSheetController::updateControls()
{
    // Setting a control can emit its change signal. The flag makes those handlers skip setOption,
    // which would otherwise store values that were only being displayed and schedule a needless
    // preview.
    if (m_updatingControls || !m_widthField)
        return;
    m_updatingControls = true;
    const QString type = m_options.value(fileTypeKey).toString();
    const bool jpeg = type == platform::TypeRegistry::jpegType;
    // An unknown or missing type gives -1 and leaves the pop-up without a selection.
    m_fileTypePopUp->setCurrentIndex(m_fileTypePopUp->findData(type));
    m_qualitySlider->setValue(int(std::lround(m_options.value(qualityKey).toDouble() * 100.0)));
    m_qualitySlider->setEnabled(jpeg);
    m_progressiveCheckbox->setChecked(m_options.value(progressiveKey).toBool());
    m_progressiveCheckbox->setEnabled(jpeg);
    m_transparencyCheckbox->setChecked(m_options.value(preserveAlphaKey).toBool());
    // Disabling a box does not clear its option. A transparency choice survives a switch to JPEG
    // and back.
    m_transparencyCheckbox->setEnabled(!jpeg && hasAlpha());
    // The field being typed in keeps its text; the other one follows it.
    const auto show = [](QLineEdit *field, qint32 value) {
        // A focused field is left alone only while its text reads as the same number: a typed 0150
        // stays as it is when the value is 150, but a different value replaces the text.
        if (!field->hasFocus() || field->text().toInt() != value)
            field->setText(QString::number(value));
    };
    show(m_widthField, width());
    show(m_heightField, height());
    m_updatingControls = false;
}

// --- Sizes -------------------------------------------------------------------------------

platform::Size TLImageSaveForWebSheetController::croppedSize() const
{
    const TLImageDocument *document = parentDocument();
    // Without a document the size is the default one. setWidth and setHeight do nothing when the
    // side they need is not positive.
    return document ? document->croppedImageSize() : platform::Size();
}

qint32 TLImageSaveForWebSheetController::width() const
{
    // Rounds to the nearest pixel: a scale of 0.5 on a side of 803 is 401.5 and shows as 402.
    return wholePixels(std::rint(double(scale()) * croppedSize().width));
}

qint32 TLImageSaveForWebSheetController::height() const
{
    return wholePixels(std::rint(double(scale()) * croppedSize().height));
}

void TLImageSaveForWebSheetController::setWidth(qint32 width)
{
    // Turns a width into the shared scale. For a picture 801 pixels wide the limit is 1.5 times
    // 801, cut to 1201, so a request for 2000 is stored as 1201 / 801, about 1.499. A side of zero
    // would mean a division by zero and is left out.
    const double side = croppedSize().width;
    if (side <= 0)
        return;
    const double limited = std::min(double(width), std::trunc(MaximumSize * side));
    // Narrowing to float stores exactly the value that scale reads back.
    setOption(sizeKey, double(float(limited / side)));
}

void TLImageSaveForWebSheetController::setHeight(qint32 height)
{
    // Works like setWidth from the other side. With a picture of 801 by 601, a height of 300 gives
    // a scale of about 0.4992, and the width follows as 400.
    const double side = croppedSize().height;
    if (side <= 0)
        return;
    const double limited = std::min(double(height), std::trunc(MaximumSize * side));
    setOption(sizeKey, double(float(limited / side)));
}

bool TLImageSaveForWebSheetController::isPartialStringValid(const QString &partialString, QString *newEditingString,
                                                            QString * /*errorDescription*/, QObject *context)
{
    // Judges the text of a size field while it is being typed. Empty text passes so that a field
    // can be cleared, and anything but decimal digits is refused, including signs and decimal
    // points. The context tells which side limits the number; with any other context the digit
    // test is the only one.
    if (partialString.isEmpty())
        return true;
    for (const QChar c : partialString) {
        if (c.category() != QChar::Number_DecimalDigit)
            return false;
    }
    double side = 0;
    if (context && context == m_widthField)
        side = croppedSize().width;
    else if (context && context == m_heightField)
        side = croppedSize().height;
    else
        return true;
    // Read as a double, so that a number too long for an integer still counts as too large.
    const double limit = MaximumSize * side;
    // For a side of 800 the limit is 1200: typing 1300 is refused and 1200 is offered instead.
    // Where the side is 0, any number above 0 is refused.
    if (partialString.toDouble() > limit) {
        if (newEditingString)
            *newEditingString = QString::number(qint64(std::lround(limit)));
        return false;
    }
    return true;
}

// --- Previews ---------------------------------------------------------------------------------

TLImageDocument *TLImageSaveForWebSheetController::parentDocument() const
{
    // Null without a controller, so callers must test the result.
    return m_parentController ? m_parentController->imageDocument() : nullptr;
}

bool TLImageSaveForWebSheetController::hasAlpha() const
{
    const TLImageDocument *document = parentDocument();
    return document && document->hasAlpha();
}

void TLImageSaveForWebSheetController::imageChanged()
{
    // A changed picture shares the timer with changed settings, so several changes close together
    // end in one encoding.
    scheduleUpdatePreview();
}

void TLImageSaveForWebSheetController::scheduleUpdatePreview()
{
    // At most one timer exists. Starting it again restarts the wait: changes at 0 ms and 500 ms
    // give one preview at about 1500 ms, not one at 660 ms, and steady changes keep postponing it.
    if (m_timer) {
        m_timer->start(PushedBackPreviewDelayMs);
        return;
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] { updatePreview(timer); });
    m_timer = timer;
    timer->start(FirstPreviewDelayMs);
    m_progress->show();
}

void TLImageSaveForWebSheetController::stopTimer()
{
    // deleteLater is needed because this can run from the timer's own timeout, through
    // updatePreview. Clearing the pointer lets the next change create a new timer with the short
    // first delay.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = nullptr;
    m_progress->hide();
}

void TLImageSaveForWebSheetController::updatePreview(QTimer * /*firedTimer*/)
{
    // Runs from the timer, from runForImageController, or from savePanelDidEnd when a preview is
    // still pending. Without an image the data stays empty and the view shrinks to one pixel;
    // savePanelDidEnd recognises the empty data and writes no file.
    QByteArray encoded;
    const TLImageDocument *document = parentDocument();
    const std::shared_ptr<TLImage> image = document ? document->image() : nullptr;
    int outputWidth = 1;
    int outputHeight = 1;
    if (image) {
        const platform::Size cropped = image->croppedSize();
        const TLTransform transform = m_parentController->transform();
        // A quarter turn swaps the sides, and the output size must be that of the turned picture.
        // A crop of 800 by 600 shown sideways is 600 by 800, and a scale of 0.5 makes it 300 by
        // 400.
        const platform::Size shown =
            transform.sideways() ? platform::Size{cropped.height, cropped.width} : cropped;
        // A size that rounds a side down to nothing still gives a picture of one pixel.
        outputWidth = std::max(1, wholePixels(std::floor(shown.width * double(scale()))));
        outputHeight = std::max(1, wholePixels(std::floor(shown.height * double(scale()))));
        // The option may still be on for a picture that has no alpha, so both conditions are
        // tested.
        const bool alpha = m_options.value(preserveAlphaKey).toBool() && document->hasAlpha();
        encoded = image->dataWithType(m_options.value(fileTypeKey).toString(),
                                   platform::Size{double(outputWidth), double(outputHeight)},
                                   transform.affineTransformWithSize(cropped, image->dpi()),
                                   m_options.value(progressiveKey).toBool() ? 1 : 0,
                                   m_options.value(qualityKey).toFloat(), alpha, false, QString());
    }
    // The old pixmap is cleared before the label takes its new size, so it is not shown in a frame
    // of the wrong size. When the size is unchanged it stays until the new one replaces it.
    if (m_imageView->width() != outputWidth || m_imageView->height() != outputHeight) {
        m_imageView->clear();
        m_imageView->resize(outputWidth, outputHeight);
    }
    // The bytes must be stored before the signal, because its handler reads their size.
    m_imageData = encoded;
    Q_EMIT imageDataChanged();

    // Whatever timer fired, the preview now stands for the latest settings: none is pending.
    stopTimer();
    // The preview is decoded from the encoded bytes and not taken from the source image, so it
    // shows the losses that the file will have.
    m_imageView->setPixmap(QPixmap::fromImage(QImage::fromData(m_imageData)));
}

QString TLImageSaveForWebSheetController::fileSizeText() const
{
    // Counts the bytes of the last encoding. While a preview is pending, this is still the size
    // for the earlier settings.
    return tr("Estimated file size: %1").arg(platform::ByteCountFormatter::stringFromByteCount(quint64(m_imageData.size())));
}

// --- Saving ---------------------------------------------------------------------------------

void TLImageSaveForWebSheetController::save()
{
    // The options are remembered before the panel opens, so they are kept even if the user cancels
    // it.
    TLPreferences::setObject(m_options, ImageSaveForWebSettings);

    platform::SavePanel panel;
    // The file's type is the point of this panel, so its extension always shows.
    panel.extensionHidden = false;
    const QString type = m_options.value(fileTypeKey).toString();
    const QString extension = TLString::fileTypeExtension(type);
    if (!extension.isEmpty())
        panel.allowedFileTypes = {type};
    if (const TLImageDocument *document = parentDocument()) {
        // Only the last suffix is dropped before the new one is added: a.b.tiff gives the base
        // name a.b.
        const QString name = QFileInfo(document->displayName()).completeBaseName();
        panel.nameFieldStringValue = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    }
    const QUrl folder =
        TLBookmark::resolvedBookmarkWithUI(TLPreferences::objectForKey(LastImageDirectory).toByteArray(), false);
    // If the remembered folder does not resolve to a local one, the panel keeps its own starting
    // directory.
    if (folder.isLocalFile())
        panel.directory = folder.toLocalFile();

    // The callback refers to the local panel, so it may only run while save has not returned.
    const auto ended = [this, &panel](int response) {
        if (response == platform::SavePanel::OK && !panel.path().isEmpty())
            savePanelDidEnd(panel.path());
    };
    platform::Window *window = m_parentController ? m_parentController->window() : nullptr;
    if (window)
        panel.beginSheetModalForWindow(window, ended);
    else
        ended(panel.runModal());
}

void TLImageSaveForWebSheetController::savePanelDidEnd(const QString &path)
{
    // Encodes now if changes are still waiting for the timer; otherwise the file would hold the
    // bytes of earlier settings.
    if (m_timer)
        updatePreview(m_timer);
    // The folder is remembered before anything is written, so it is kept even if the write fails.
    // An empty bookmark leaves the previous folder in place.
    const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    if (!folder.isEmpty())
        TLPreferences::setObject(folder, LastImageDirectory);

    // An empty file is no picture: say so rather than write one.
    if (m_imageData.isEmpty()) {
        showEncodingFailure();
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit. If opening, a
    // complete write or the commit fails, an existing file at the path keeps its content.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(m_imageData) == m_imageData.size() && file.commit())
        return;
    // Only a permission error gets its own message; other failures are reported as an unknown
    // write error.
    const auto code = file.error() == QFileDevice::PermissionsError ? platform::DocumentError::FileWriteNoPermission
                                                                     : platform::DocumentError::FileWriteUnknown;
    if (TLDocumentController *documents = TLDocumentController::sharedDocumentController())
        documents->presentError(platform::DocumentError::make(code, path));
}

void TLImageSaveForWebSheetController::showEncodingFailure()
{
    // By this point sheetDidEnd has hidden the dialog, so the alert attaches to the controller's
    // window, or runs on its own if there is none.
    platform::Alert alert;
    alert.alertStyle = platform::Alert::Warning;
    alert.messageText = tr("The picture could not be saved for the web.");
    alert.informativeText = tr("It could not be encoded with these settings, so no file was written.");
    alert.addButton(tr("OK"));
    if (platform::Window *window = m_parentController ? m_parentController->window() : nullptr)
        alert.beginSheetModalForWindow(window, {});
    else
        alert.runModal();
}
