#pragma once

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QSlider;
class TLImageDocument;

// The save options under an image document's save panel: the type to write and the options
// that type has (quality, progressive, TIFF compression, alpha), the comment, and whether the
// full or the shown size is written. It edits the document's save options directly and shows
// them again on refresh(), which the document calls when they change.
//
// Widgets by object name: "fileTypePopUp", "qualitySlider" (0..100), "progressiveCheckBox",
// "tiffCompressionPopUp", "preserveAlphaCheckBox", "commentField", "originalSizeButton",
// "currentSizeButton".
class TLImageSaveAccessoryView : public QWidget
{
    Q_OBJECT

public:
    explicit TLImageSaveAccessoryView(TLImageDocument *document, QWidget *parent = nullptr);
    ~TLImageSaveAccessoryView() override;

    void refresh();

private:
    QPointer<TLImageDocument> m_document;
    QFormLayout *m_form = nullptr;
    QComboBox *m_fileType = nullptr;
    QSlider *m_quality = nullptr;
    QCheckBox *m_progressive = nullptr;
    QComboBox *m_tiffCompression = nullptr;
    QCheckBox *m_preserveAlpha = nullptr;
    QLineEdit *m_comment = nullptr;
    QButtonGroup *m_size = nullptr;
    QRadioButton *m_originalSize = nullptr;
    QRadioButton *m_currentSize = nullptr;
};
