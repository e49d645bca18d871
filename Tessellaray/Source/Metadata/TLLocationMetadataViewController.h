#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

// Where a picture or movie was made: the place, altitude, direction and speed.
class TLLocationMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLLocationMetadataViewController(QWidget *parent = nullptr);

protected:
    void updateFromProvider() override;

private:
    TLMetadataTextField *m_location;
    TLMetadataTextField *m_altitude;
    TLMetadataTextField *m_direction;
    TLMetadataTextField *m_speed;
};
