/*
 * Runs the sheet in which a browser's contact sheet is set up, previewed and exported. m_options
 * is the state behind it: the controls write to it through setOption(), and updateControls()
 * copies it back to them. A change of an observed option refreshes the controls, corrects the page
 * and schedules updatePreview(), which renders the current page to encoded bytes and shows them.
 * On acceptance createContactSheet() stores the options and opens a save panel, whose end handler
 * builds the page paths and has the pages written. runForBrowserController() comes first, since
 * without a controller there are no pages.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserContactSheetController.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLReplaceFilesPanelController.h"
#include "Tessellaray/Source/Core/TLCenteredView.h"
#include "Tessellaray/Source/Core/TLContactSheetKeys.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLOptionForm.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

const QString jpegType = QStringLiteral("public.jpeg");
// Not offered in the format menu, so runForBrowserController() replaces a stored JPEG 2000 choice
// with JPEG; canSetQuality() still accepts the type when setOption() sets it.
const QString jpeg2000Type = QStringLiteral("public.jpeg-2000");
const QString pngType = QStringLiteral("public.png");

// The options whose change renders the preview anew.
const QStringList &observedKeys()
{
    // Built once, on the first call. setOption() stores a key outside this list too, but then
    // refreshes neither the controls nor the preview.
    static const QStringList keys{
        TLContactSheetBackgroundColorKey, TLContactSheetExportFileTypeKey,  TLContactSheetExportQualityKey,
        TLContactSheetShowBrowserInfoKey, TLContactSheetShowDropShadowsKey, TLContactSheetShowItemNamesKey,
        TLContactSheetTextColorKey,       TLContactSheetAcrossKey,          TLContactSheetDownKey,
        TLContactSheetThumbnailSizeKey};
    return keys;
}

} // namespace

TLBrowserContactSheetController *TLBrowserContactSheetController::browserContactSheetController()
{
    return new TLBrowserContactSheetController;
}

TLBrowserContactSheetController::TLBrowserContactSheetController()
    : TLSheetController(QStringLiteral("BrowserContactSheet"), Frame::Kept)
{
    setWindowTitle(tr("Contact Sheet"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    const TLOptionForm options(this, form,
                               [this](const QString &key, const QVariant &value) { setOption(key, value); });
    options.addSpinBox(TLContactSheetAcrossKey, tr("Across:"), 1, 50);
    options.addSpinBox(TLContactSheetDownKey, tr("Down:"), 1, 50);
    auto *size = new QSlider(Qt::Horizontal, this);
    size->setObjectName(TLContactSheetThumbnailSizeKey);
    // Set before the connection below: the new minimum moves the slider from 0 to 32, and that
    // signal must not be recorded as a choice.
    size->setRange(32, 512);
    form->addRow(tr("Thumbnail size:"), size);
    connect(size, &QSlider::valueChanged, this,
            [this](int value) { setOption(TLContactSheetThumbnailSizeKey, value); });

    options.addCheckBox(TLContactSheetShowBrowserInfoKey, tr("Show browser name and page numbers"));
    options.addCheckBox(TLContactSheetShowItemNamesKey, tr("Show item names"));
    options.addCheckBox(TLContactSheetShowDropShadowsKey, tr("Show drop shadows"));

    options.addColorWell(TLContactSheetBackgroundColorKey, tr("Background:"));
    options.addColorWell(TLContactSheetTextColorKey, tr("Text:"));

    m_exportFileFormatPopUp = new QComboBox(this);
    m_exportFileFormatPopUp->setObjectName(TLContactSheetExportFileTypeKey);
    // The type identifier is the item data; the readable name is only a label, with the identifier
    // as fallback. The same loop fills m_allowedTypes, which keeps the menu and the check of the
    // stored type in step.
    for (const QString &type : {jpegType, pngType}) {
        const QString name = TLDocumentController::sharedDocumentController()->displayNameForType(type);
        m_exportFileFormatPopUp->addItem(name.isEmpty() ? type : name, type);
        m_allowedTypes.append(type);
    }
    form->addRow(tr("Format:"), m_exportFileFormatPopUp);
    // Connected once the items are in, because adding the first item to an empty combo box selects
    // it and emits this signal.
    connect(m_exportFileFormatPopUp, &QComboBox::currentIndexChanged, this, [this](int index) {
        setOption(TLContactSheetExportFileTypeKey, m_exportFileFormatPopUp->itemData(index).toString());
    });
    m_exportQualitySlider = new QSlider(Qt::Horizontal, this);
    m_exportQualitySlider->setObjectName(TLContactSheetExportQualityKey);
    m_exportQualitySlider->setRange(0, 100);
    form->addRow(tr("Quality:"), m_exportQualitySlider);
    // The slider counts whole percent while the option holds a fraction: position 85 is stored as
    // 0.85. updateControls() converts the other way.
    connect(m_exportQualitySlider, &QSlider::valueChanged, this,
            [this](int value) { setOption(TLContactSheetExportQualityKey, value / 100.0); });

    auto *right = new QVBoxLayout;
    layout->addLayout(right, 1);
    auto *scroll = new QScrollArea(this);
    m_imageView = new QLabel;
    m_imageView->setObjectName(QStringLiteral("preview"));
    // The label was made without a parent; from here on the scroll area owns it.
    scroll->setWidget(m_imageView);
    TLCenteredView::replaceContentViewInScrollView(scroll);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->setMinimumSize(360, 280);
    right->addWidget(scroll, 1);

    auto *pages = new QHBoxLayout;
    right->addLayout(pages);
    // The tag is the direction setPreviewPage() understands. It is captured by value because the
    // click handler outlives this constructor.
    const auto pageButton = [this, pages](const QString &name, Qt::ArrowType arrow, int tag) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(arrow);
        pages->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, tag] { setPreviewPage(tag); });
        return button;
    };
    m_previousPage = pageButton(QStringLiteral("previousPage"), Qt::LeftArrow, -1);
    m_nextPage = pageButton(QStringLiteral("nextPage"), Qt::RightArrow, 1);
    m_pageCountLabel = new QLabel(this);
    pages->addWidget(m_pageCountLabel);
    pages->addStretch();
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setAlignment(Qt::AlignRight);
    pages->addWidget(m_sizeLabel);

    addButtons(right);
}

TLBrowserController *TLBrowserContactSheetController::controller() const
{
    return m_controller;
}

void TLBrowserContactSheetController::runForBrowserController(TLBrowserController *controller)
{
    m_controller = controller;
    // With nothing stored this is an empty map, which then fails the type check below and gets
    // JPEG, so a run starts with a type the menu can show.
    QVariantMap options = TLPreferences::objectForKey(BrowserContactSheetSettings).toMap();
    if (!m_allowedTypes.contains(options.value(TLContactSheetExportFileTypeKey).toString()))
        options.insert(TLContactSheetExportFileTypeKey, jpegType);
    m_options = options;
    updateControls();
    // Comes after the options are in place, because pageCount() depends on them. With no pages the
    // call leaves m_currentPage alone but still schedules a preview.
    setCurrentPage(0);
    beginSheet(controller ? controller->window() : nullptr);
}

void TLBrowserContactSheetController::sheetDidAccept()
{
    createContactSheet();
}

void TLBrowserContactSheetController::setOption(const QString &key, const QVariant &value)
{
    // While updateControls() moves the controls, their signals land here and must not be written
    // back. An unchanged value is dropped too, which saves a rendering.
    if (m_updating || m_options.value(key) == value)
        return;
    m_options.insert(key, value);
    if (observedKeys().contains(key))
        optionsDidChange();
}

void TLBrowserContactSheetController::optionsDidChange()
{
    updateControls();
    // Fewer pages after a change: the preview moves to the new last page.
    if (m_currentPage >= pageCount())
        setCurrentPage(pageCount() - 1);
    else
        schedulePreview();
}

void TLBrowserContactSheetController::schedulePreview()
{
    schedulePreviewUpdate(std::chrono::milliseconds(previewDelayMilliseconds));
}

void TLBrowserContactSheetController::setCurrentPage(int page)
{
    if (page >= 0 && page < pageCount())
        m_currentPage = page;
    schedulePreview();
}

int TLBrowserContactSheetController::pageCount() const
{
    return m_controller ? m_controller->contactSheet()->pageCount(m_options) : 0;
}

platform::IndexSet TLBrowserContactSheetController::indexesForPreview() const
{
    return m_controller ? m_controller->contactSheet()->indexesForPage(m_currentPage, m_options)
                        : platform::IndexSet();
}

bool TLBrowserContactSheetController::canSetQuality() const
{
    const QString type = m_options.value(TLContactSheetExportFileTypeKey).toString();
    return type == jpegType || type == jpeg2000Type;
}

QString TLBrowserContactSheetController::pageCountString() const
{
    return tr("%1 of %2").arg(m_currentPage + 1).arg(pageCount());
}

// The byte count is the one the last updatePreview() recorded, while the dimensions are computed
// from the current options and the number of items on the page. The two parts are separated by a
// carriage return, which updatePreview() turns into a line feed for the label.
QString TLBrowserContactSheetController::sizeAndDimensionsString() const
{
    const platform::Size size =
        m_controller
            ? m_controller->contactSheet()->sizeWithItemCount(int(indexesForPreview().count()), m_options)
            : platform::Size();
    return tr("%1\r%2 x %3 pixels")
        .arg(platform::ByteCountFormatter::stringFromByteCount(m_currentPageFileSize))
        .arg(size.width)
        .arg(size.height);
}

void TLBrowserContactSheetController::setPreviewPage(int tag)
{
    // This is -1 when there are no pages; going forward then asks for page -1, which
    // setCurrentPage() ignores.
    const int last = pageCount() - 1;
    if (tag == 1)
        setCurrentPage(IsOptionKeyDown() ? last : std::min(m_currentPage + 1, last));
    else if (tag == -1)
        setCurrentPage(IsOptionKeyDown() ? 0 : std::max(m_currentPage - 1, 0));
}

void TLBrowserContactSheetController::updatePreview()
{
    // The guarded pointer is null once the browser controller is gone, and a preview scheduled
    // before that may still arrive here.
    if (!m_controller)
        return;
    const platform::IndexSet indexes = indexesForPreview();
    const platform::Size size = m_controller->contactSheet()->sizeWithItemCount(int(indexes.count()), m_options);
    const QSize pixels(int(std::lround(size.width)), int(std::lround(size.height)));
    // The label gets the page's size in whole pixels, so 640.4 x 480.6 becomes 640 x 481. An
    // unchanged size leaves its geometry alone.
    if (m_imageView->size() != pixels) {
        m_imageView->clear();
        m_imageView->setGeometry(QRect(QPoint(0, 0), pixels));
    }
    m_previousPage->setEnabled(m_currentPage > 0);
    m_nextPage->setEnabled(m_currentPage < pageCount() - 1);
    // Page numbers are passed counting from 1, while m_currentPage counts from 0.
    const QByteArray encoded =
        m_controller->contactSheet()->pageWithIndexes(indexes, m_currentPage + 1, pageCount(), m_options);
    // The preview shows the encoded page, compression and all.
    m_imageView->setPixmap(QPixmap::fromImage(QImage::fromData(encoded)));
    // Must be set before sizeAndDimensionsString() is called below, which reads it.
    m_currentPageFileSize = quint64(encoded.size());
    m_pageCountLabel->setText(pageCountString());
    m_sizeLabel->setText(sizeAndDimensionsString().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    Q_EMIT previewUpdated();
}

// Copies m_options to the controls with m_updating set, so that the signals this raises do not
// change the options. Without the flag a stored quality of 0.874 would move the slider to 87 and
// come back as 0.87.
void TLBrowserContactSheetController::updateControls()
{
    m_updating = true;
    TLOptionForm::showOptions(this, m_options);
    // The slider is found by its object name, which the constructor set to the option's key.
    if (auto *size = findChild<QSlider *>(TLContactSheetThumbnailSizeKey))
        size->setValue(m_options.value(TLContactSheetThumbnailSizeKey).toInt());
    // A type missing from the menu gives -1 and shows the first entry; m_options keeps its own
    // value.
    m_exportFileFormatPopUp->setCurrentIndex(std::max(
        0, m_exportFileFormatPopUp->findData(m_options.value(TLContactSheetExportFileTypeKey).toString())));
    m_exportQualitySlider->setValue(
        int(std::lround(m_options.value(TLContactSheetExportQualityKey).toDouble() * 100)));
    m_exportQualitySlider->setEnabled(canSetQuality());
    m_updating = false;
}

QStringList TLBrowserContactSheetController::pagePaths(const QString &basePath, const QString &extension,
                                                       int pageCount)
{
    QStringList paths;
    // The number of decimal digits in the page count: 9 gives 1, 12 gives 2, 100 gives 3. Zero is
    // kept away from the logarithm, which has no finite value there.
    const int digits = pageCount > 0 ? int(std::floor(std::log10(double(pageCount)))) + 1 : 1;
    for (int page = 0; page < pageCount; ++page) {
        QString path = basePath;
        // For the base "Sheet" and 12 pages the first path is "Sheet-01.jpg"; a single page is
        // plain "Sheet.jpg".
        if (pageCount > 1)
            path += QStringLiteral("-%1").arg(page + 1, digits, 10, QLatin1Char('0'));
        if (!extension.isEmpty())
            path += QLatin1Char('.') + extension;
        paths.append(path);
    }
    return paths;
}

void TLBrowserContactSheetController::createContactSheet()
{
    // Stored before the panel opens, so the options are remembered even when the person then
    // cancels the file name.
    TLPreferences::setObject(m_options, BrowserContactSheetSettings);
    platform::SavePanel panel;
    // Every page is checked at once after the panel, so the panel never asks about one file.
    panel.confirmsReplacing = false;
    const QUrl folder = TLBookmark::resolvedBookmarkWithUI(
        TLPreferences::objectForKey(LastImageDirectory).toByteArray(), false);
    // Without a usable bookmark the URL is not a local file, and the panel keeps its own starting
    // folder.
    if (folder.isLocalFile())
        panel.directory = folder.toLocalFile();
    if (m_controller && m_controller->document())
        panel.nameFieldStringValue = QFileInfo(m_controller->document()->displayName()).completeBaseName();
    // The panel lives on this function's stack, so savePanelDidEnd() may use the reference during
    // the call but must not keep it.
    panel.didEnd = [this](platform::SavePanel &ended, int response) { savePanelDidEnd(ended, response); };
    panel.runModal();
}

void TLBrowserContactSheetController::savePanelDidEnd(platform::SavePanel &panel, int response)
{
    // The folder is remembered whatever the response was, cancelling included.
    if (!panel.directory.isEmpty())
        TLPreferences::setObject(TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(panel.directory)),
                                 LastImageDirectory);
    // The browser may have closed while the panel was open, hence the second look at the
    // controller.
    if (response != platform::SavePanel::OK || !m_controller)
        return;
    QString basePath = panel.path();
    m_filename = QFileInfo(basePath).fileName();
    if (basePath.isEmpty())
        return;
    const int count = pageCount();
    const QStringList paths = pagePaths(
        basePath, TLString::fileTypeExtension(m_options.value(TLContactSheetExportFileTypeKey).toString()),
        count);
    // The paths go into a copy, so they reach neither m_options nor the stored preference. Their
    // keys count from 0 while the file names count from 1: with 12 pages "path-0" holds
    // "Sheet-01.jpg".
    QVariantMap options = m_options;
    QStringList existing;
    for (int page = 0; page < paths.size(); ++page) {
        if (QFileInfo::exists(paths.at(page)))
            existing.append(paths.at(page));
        options.insert(QStringLiteral("path-%1").arg(page), paths.at(page));
    }
    if (!existing.isEmpty()) {
        // All the files that would be replaced are put in one question. An answer other than 1
        // gives up the whole export, including the pages whose files do not exist yet.
        const std::unique_ptr<TLReplaceFilesPanelController> question(
            TLReplaceFilesPanelController::replaceFilesPanelController());
        if (question->runWithPaths(existing) != 1)
            return;
    }
    m_controller->contactSheet()->writePages(options);
}
