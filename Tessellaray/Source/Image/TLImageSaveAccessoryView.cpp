/*
 * Shows and edits the save options of one image document inside its save panel. The constructor
 * builds a form, connects the controls to setters on the document, and ends by calling refresh to
 * fill in the values. A user's change then goes straight to the document, and refresh copies the
 * document's state back into the controls and shows only the rows that the chosen type uses. The
 * view keeps no settings of its own outside the controls.
 */
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"

#include "Platform/Images/ImageDestination.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

// The combo boxes are filled before they are connected, because adding the first item makes it
// current and emits currentIndexChanged. Connected earlier, that would overwrite the document's
// type or compression while the form is still being built.
TLImageSaveAccessoryView::TLImageSaveAccessoryView(TLImageDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("ImageSaveAccessoryView"));
    m_form = new QFormLayout(this);

    m_fileType = new QComboBox(this);
    m_fileType->setObjectName(QStringLiteral("fileTypePopUp"));
    for (const QVariantMap &type : TLImageDocument::saveFileTypes())
        m_fileType->addItem(type.value(QStringLiteral("name")).toString(),
                            type.value(QStringLiteral("identifier")));
    // Alt+F takes the keyboard to the type from anywhere in the save panel.
    m_form->addRow(tr("&Format:"), m_fileType);

    m_quality = new QSlider(Qt::Horizontal, this);
    m_quality->setObjectName(QStringLiteral("qualitySlider"));
    // The slider works in whole percent while the document holds a fraction, so 75 here is stored
    // as 0.75.
    m_quality->setRange(0, 100);
    m_form->addRow(tr("Quality:"), m_quality);

    m_progressive = new QCheckBox(tr("Progressive"), this);
    m_progressive->setObjectName(QStringLiteral("progressiveCheckBox"));
    m_form->addRow(QString(), m_progressive);

    m_tiffCompression = new QComboBox(this);
    m_tiffCompression->setObjectName(QStringLiteral("tiffCompressionPopUp"));
    m_tiffCompression->addItem(tr("None"), int(platform::ImageDestination::TiffNone));
    m_tiffCompression->addItem(tr("LZW"), int(platform::ImageDestination::TiffLZW));
    m_tiffCompression->addItem(tr("PackBits"), int(platform::ImageDestination::TiffPackBits));
    m_form->addRow(tr("Compression:"), m_tiffCompression);

    m_preserveAlpha = new QCheckBox(tr("Keep transparency"), this);
    m_preserveAlpha->setObjectName(QStringLiteral("preserveAlphaCheckBox"));
    m_form->addRow(QString(), m_preserveAlpha);

    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("commentField"));
    m_form->addRow(tr("Comment:"), m_comment);

    auto *sizes = new QWidget(this);
    auto *sizesLayout = new QHBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    m_originalSize = new QRadioButton(sizes);
    m_originalSize->setObjectName(QStringLiteral("originalSizeButton"));
    m_currentSize = new QRadioButton(sizes);
    m_currentSize->setObjectName(QStringLiteral("currentSizeButton"));
    sizesLayout->addWidget(m_originalSize);
    sizesLayout->addWidget(m_currentSize);
    m_size = new QButtonGroup(this);
    // The button ids are the values handed to setSaveDimensions, and refresh tests saveDimensions
    // against the same 0.
    m_size->addButton(m_originalSize, 0);
    m_size->addButton(m_currentSize, 1);
    m_form->addRow(tr("Size:"), sizes);

    connect(m_fileType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_document && index >= 0)
            m_document->setSaveSetting(TLImageDocument::fileTypeKey, m_fileType->itemData(index));
    });
    connect(m_quality, &QSlider::valueChanged, this, [this](int value) {
        if (m_document)
            m_document->setSaveSetting(TLImageDocument::qualityKey, double(value) / 100.0);
    });
    connect(m_progressive, &QCheckBox::toggled, this, [this](bool on) {
        if (m_document)
            m_document->setSaveSetting(TLImageDocument::progressiveKey, on);
    });
    connect(m_tiffCompression, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_document && index >= 0)
            m_document->setSaveSetting(TLImageDocument::tiffCompressionKey,
                                       m_tiffCompression->itemData(index));
    });
    connect(m_preserveAlpha, &QCheckBox::toggled, this, [this](bool on) {
        if (m_document)
            m_document->setSaveSetting(TLImageDocument::preserveAlphaKey, on);
    });
    // textEdited reports typing only, so the setText call in refresh does not write the comment
    // back to the document.
    connect(m_comment, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_document)
            m_document->setComment(text);
    });
    // idClicked follows clicks and not setChecked, so refresh can select a button without a signal
    // blocker.
    connect(m_size, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_document)
            m_document->setSaveDimensions(id);
    });
    refresh();
}

TLImageSaveAccessoryView::~TLImageSaveAccessoryView() = default;

void TLImageSaveAccessoryView::refresh()
{
    if (!m_document)
        return;
    const QVariantMap settings = m_document->saveSettings();
    const QString type = settings.value(TLImageDocument::fileTypeKey).toString();
    const QString pane = m_document->saveFileTypeOptions();

    // Each blocker lasts until refresh returns. Without them, setting a control would call
    // setSaveSetting with a value that was just read, and the document could call refresh again
    // from inside this one.
    const QSignalBlocker blockType(m_fileType);
    m_fileType->setCurrentIndex(m_fileType->findData(type));
    const QSignalBlocker blockQuality(m_quality);
    // Rounding matters here: 0.29 times 100 is slightly below 29 in floating point, and plain
    // truncation would move the slider to 28.
    m_quality->setValue(int(std::lround(settings.value(TLImageDocument::qualityKey).toDouble() * 100.0)));
    const QSignalBlocker blockProgressive(m_progressive);
    m_progressive->setChecked(settings.value(TLImageDocument::progressiveKey).toBool());
    const QSignalBlocker blockCompression(m_tiffCompression);
    // findData gives -1 for a compression that is not in the list, and the maximum turns that into
    // entry 0, None.
    m_tiffCompression->setCurrentIndex(std::max(
        0, m_tiffCompression->findData(settings.value(TLImageDocument::tiffCompressionKey).toInt())));
    const QSignalBlocker blockAlpha(m_preserveAlpha);
    m_preserveAlpha->setChecked(settings.value(TLImageDocument::preserveAlphaKey).toBool());
    m_preserveAlpha->setEnabled(m_document->hasAlpha());
    // Replacing the text moves the cursor to the end, so the field is left alone when it already
    // matches the document.
    if (m_comment->text() != m_document->comment())
        m_comment->setText(m_document->comment());
    // Only some types have a place for a comment.
    m_comment->setEnabled(platform::ImageDestination::canStoreMetadata(type));
    m_originalSize->setText(m_document->originalDimensionsString());
    m_currentSize->setText(m_document->currentDimensionsString());
    (m_document->saveDimensions() == 0 ? m_originalSize : m_currentSize)->setChecked(true);

    const bool lossy = pane == QLatin1String("JPEG") || pane == QLatin1String("JPEG-2000");
    // Hiding a row hides its label as well, and the control in it keeps its value.
    m_form->setRowVisible(m_quality, lossy);
    m_form->setRowVisible(m_progressive, pane == QLatin1String("JPEG"));
    m_form->setRowVisible(m_tiffCompression, pane == QLatin1String("TIFF"));
    m_form->setRowVisible(m_preserveAlpha, pane == QLatin1String("TIFF") ||
                                               pane == QLatin1String("Photoshop") ||
                                               pane == QLatin1String("Alpha"));
}
