#pragma once

#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QSlider;
class QTimer;
class TLImageController;
class TLImageDocument;

// The sheet that saves the picture of an image window for the web: as a JPEG, PNG or GIF file
// at a chosen size (at most 150 % of the cropped picture), quality, progressive encoding and
// transparency, turned, cropped and adjusted as the window shows it.
//
// The preview is the very file the sheet writes, and the estimated size is that file's
// length. Encoding waits until the settings have been left alone for a moment: the first
// change schedules a preview 0.66 s later, every further change before it is made moves it to
// 1 s after itself, so a burst of changes encodes once.
//
// Settings ("ImageSaveForWebSettings"):
//   "fileType"       "public.jpeg", "public.png" or "com.compuserve.gif"
//   "size"           scale of the output to the cropped picture, a 32-bit float
//   "quality"        0..1, JPEG
//   "progressive"    bool, JPEG
//   "preserveAlpha"  bool, keeps transparency of a picture that has an alpha channel
// They are stored when the sheet is confirmed, before the save panel asks where to write.
//
// Controls by object name: "fileTypePopUp", "widthField", "heightField", "qualitySlider",
// "progressiveCheckbox", "transparencyCheckbox", "scrollView" holding "imageView",
// "progress", "fileSizeText"; buttons "ok" and "cancel".
//
// One controller per use: it deletes itself once the sheet and its save panel have ended.
// Main thread only.
class TLImageSaveForWebSheetController : public QDialog, public Validating
{
    Q_OBJECT

public:
    static const QString fileTypeKey;
    static const QString sizeKey;
    static const QString qualityKey;
    static const QString progressiveKey;
    static const QString preserveAlphaKey;

    static TLImageSaveForWebSheetController *imageSaveForWebSheetController();
    ~TLImageSaveForWebSheetController() override;

    // The types offered, in order, as {"identifier", "title"}.
    static const QList<QVariantMap> &fileTypes();

    // Shows the sheet on the controller's window with the stored settings and a first preview.
    void runForImageController(TLImageController *controller);
    void ok(QObject *sender);
    void cancel(QObject *sender);

    QVariantMap options() const { return m_options; }
    // Replaces the settings; every key the new ones hold is watched from now on (an empty map
    // watches nothing). Replacing them schedules nothing by itself.
    void setOptions(const QVariantMap &options);
    // One setting; a change of a watched key schedules a preview.
    void setOption(const QString &key, const QVariant &value);

    // The window's picture changed (its thumbnail did): schedules a preview.
    void imageChanged();
    // Encodes and shows the preview now; firedTimer is the timer that fired, or null.
    void updatePreview(QTimer *firedTimer);
    // Stores the settings, asks where to save and writes the previewed file there.
    void save();

    // The cropped picture's sides at the chosen size, rounded (the picture's own axes, also
    // while the window turns it a quarter turn).
    qint32 width() const;
    qint32 height() const;
    // The size that gives that side, the side kept to at most 150 % of the picture's.
    void setWidth(qint32 width);
    void setHeight(qint32 height);

    // Size fields: digits only, and not more than 150 % of the picture's side (a larger
    // number is replaced by that limit). Any other field takes anything.
    bool isPartialStringValid(const QString &partialString, QString *newEditingString, QString *errorDescription,
                              QObject *context) override;

    // The encoded file of the last preview; empty when encoding failed.
    QByteArray imageData() const { return m_imageData; }
    // "Estimated file size: …" of imageData().
    QString fileSizeText() const;

    TLImageController *parentController() const { return m_parentController; }
    TLImageDocument *parentDocument() const;
    bool hasAlpha() const;
    // The pending preview; null when none is pending.
    QTimer *timer() const;

    QLineEdit *widthField() const;
    QLineEdit *heightField() const;
    QLabel *imageView() const;
    QProgressBar *progress() const;
    QScrollArea *scrollView() const;

Q_SIGNALS:
    // fileSizeText() and the preview follow.
    void imageDataChanged();
    // width() and height() follow.
    void optionsChanged();

private:
    TLImageSaveForWebSheetController();
    void awakeFromNib();
    void scheduleUpdatePreview();
    void stopTimer();
    void updateControls();
    void sheetDidEnd(int returnCode);
    void savePanelDidEnd(const QString &path);
    void showEncodingFailure();
    // The "size" setting: the output's scale to the cropped picture.
    float scale() const;
    // The cropped picture's size, unturned; zero without a picture.
    platform::Size croppedSize() const;

    QPointer<TLImageController> m_parentController;
    QVariantMap m_options;
    QStringList m_observedKeys;
    QByteArray m_imageData;
    QPointer<QTimer> m_timer;

    QPointer<QComboBox> m_fileTypePopUp;
    QPointer<QLineEdit> m_widthField;
    QPointer<QLineEdit> m_heightField;
    QPointer<QSlider> m_qualitySlider;
    QPointer<QCheckBox> m_progressiveCheckbox;
    QPointer<QCheckBox> m_transparencyCheckbox;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QLabel> m_imageView;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_fileSizeLabel;
    std::unique_ptr<TLValidatingFormatter> m_formatters[2];
    bool m_updatingControls = false;
};
