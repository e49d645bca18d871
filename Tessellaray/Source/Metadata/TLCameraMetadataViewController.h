#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

class QLabel;
class TLMetadataBadge;

// The camera settings of a picture; the exposure program and white balance are outlined
// badges, the flash and metering mode small pictures beside their descriptions.
class TLCameraMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLCameraMetadataViewController(QWidget *parent = nullptr);
    TLMetadataBadge *exposureProgramField() const { return m_exposureProgramField; }
    TLMetadataBadge *whiteBalanceField() const { return m_whiteBalanceField; }

protected:
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    TLMetadataTextField *m_camera;
    TLMetadataTextField *m_lens;
    TLMetadataTextField *m_date;
    TLMetadataTextField *m_exposure;
    TLMetadataTextField *m_focalLength;
    TLMetadataTextField *m_exposureBias;
    TLMetadataBadge *m_exposureProgramField;
    TLMetadataTextField *m_exposureProgramDescription;
    TLMetadataBadge *m_whiteBalanceField;
    QLabel *m_flashImage;
    TLMetadataTextField *m_flashDescription;
    QLabel *m_meteringImage;
    TLMetadataTextField *m_meteringDescription;
};
