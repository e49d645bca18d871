/*
 * Shows the camera settings of a picture as captioned fields, followed by a grid that pairs badges
 * and small pictures with their descriptions. updateFromProvider reads the provider's texts
 * through one helper that also covers a missing provider, so a picture without camera facts clears
 * the view by the same path. viewWillAppear only restyles the two badges.
 */
#include "Tessellaray/Source/Metadata/TLCameraMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLCameraMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Hides the label for a null image, so an old pixmap that it may still hold does not show.
void showImage(QLabel *label, const TLScalableImage &image)
{
    label->setVisible(!image.isNull());
    if (image.isNull())
        return;
    const QImage bitmap = image.bitmapForScale(label->devicePixelRatioF());
    QPixmap pixmap = QPixmap::fromImage(bitmap);
    // The bitmap is made for the screen's scale, and the pixmap has to carry the same ratio to
    // keep its logical size: at a ratio of 2, a bitmap 32 pixels wide takes up 16. Without this it
    // would be drawn twice as large.
    pixmap.setDevicePixelRatio(label->devicePixelRatioF());
    label->setPixmap(pixmap);
}

} // namespace

// Members are initialised in the order the class declares them, so that order, not the order
// written here, decides the sequence of the addField calls.
TLCameraMetadataViewController::TLCameraMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_camera(addField(QString(), 2)), m_lens(addField(tr("Lens"), 2)),
      m_date(addField(tr("Date"))), m_exposure(addField(tr("Exposure"))),
      m_focalLength(addField(tr("Focal Length"))),
      m_exposureBias(addField(tr("Exposure Bias"))),
      m_exposureProgramField(new TLMetadataBadge(TLMetadataBadge::Style::Outlined, this)),
      m_exposureProgramDescription(new TLMetadataTextField(this)),
      m_whiteBalanceField(new TLMetadataBadge(TLMetadataBadge::Style::Outlined, this)),
      m_flashImage(new QLabel(this)), m_flashDescription(new TLMetadataTextField(this)),
      m_meteringImage(new QLabel(this)), m_meteringDescription(new TLMetadataTextField(this))
{
    QFont bold = m_camera->font();
    bold.setBold(true);
    m_camera->setFont(bold);
    // The badges and pictures, each before its description.
    auto *settings = new QGridLayout;
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setHorizontalSpacing(6);
    settings->setVerticalSpacing(2);
    settings->addWidget(m_exposureProgramField, 0, 0);
    settings->addWidget(m_exposureProgramDescription, 0, 1);
    // White balance has no description, so the second column of this row stays empty.
    settings->addWidget(m_whiteBalanceField, 1, 0);
    settings->addWidget(m_flashImage, 2, 0, Qt::AlignCenter);
    settings->addWidget(m_flashDescription, 2, 1);
    settings->addWidget(m_meteringImage, 3, 0, Qt::AlignCenter);
    settings->addWidget(m_meteringDescription, 3, 1);
    settings->setColumnStretch(1, 1);
    mainLayout()->addLayout(settings);
}

void TLCameraMetadataViewController::updateFromProvider()
{
    const auto *camera = provider<TLCameraMetadataProvider>();
    // Takes a pointer to one of the provider's getters and gives a null text when there is no
    // provider, which spares each line below its own check.
    const auto text = [camera](QString (TLCameraMetadataProvider::*field)() const) {
        return camera ? (camera->*field)() : QString();
    };
    m_camera->setValue(text(&TLCameraMetadataProvider::camera));
    m_lens->setValue(text(&TLCameraMetadataProvider::lens));
    m_date->setValue(text(&TLCameraMetadataProvider::date));
    // "1/250s  f/2.8  ISO 400": the speed rating names itself, so it has no caption of its own.
    const QStringList exposure = [&] {
        QStringList parts;
        for (const QString &part : {text(&TLCameraMetadataProvider::shutterSpeed), text(&TLCameraMetadataProvider::aperture),
                                    text(&TLCameraMetadataProvider::isoRating)}) {
            // Missing parts are skipped so that no stray separator appears: without an aperture
            // the text is "1/250s  ISO 400".
            if (!part.isEmpty())
                parts.append(part);
        }
        return parts;
    }();
    m_exposure->setValue(exposure.isEmpty() ? QString() : exposure.join(QStringLiteral("  ")));
    m_focalLength->setValue(text(&TLCameraMetadataProvider::focalLength));
    m_exposureBias->setValue(text(&TLCameraMetadataProvider::exposureBias));
    m_exposureProgramField->setValue(text(&TLCameraMetadataProvider::exposureProgram));
    m_exposureProgramDescription->setValue(text(&TLCameraMetadataProvider::exposureProgramDescription));
    m_whiteBalanceField->setValue(text(&TLCameraMetadataProvider::whiteBalance));
    // A missing provider gives a null image, which hides the label just as a picture without flash
    // facts does.
    showImage(m_flashImage, camera ? camera->flash() : TLScalableImage());
    m_flashDescription->setValue(text(&TLCameraMetadataProvider::flashDescription));
    showImage(m_meteringImage, camera ? camera->meteringMode() : TLScalableImage());
    m_meteringDescription->setValue(text(&TLCameraMetadataProvider::meteringModeDescription));
}

void TLCameraMetadataViewController::viewWillAppear()
{
    // The appearance may have changed since the badges were last styled.
    const bool dark = isDarkAppearance(this);
    m_exposureProgramField->applyStyle(dark);
    m_whiteBalanceField->applyStyle(dark);
}
