/*
 * Four text fields are made once at construction and refilled from the current provider on each
 * update.
 */
#include "Tessellaray/Source/Metadata/TLLocationMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLLocationMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

// Members are initialised in the order the class declares them, so reordering the declarations
// would also change the order in which the fields are added.
TLLocationMetadataViewController::TLLocationMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_location(addField(QString(), 3)),
      m_altitude(addField(tr("Altitude"))), m_direction(addField(tr("Direction"))),
      m_speed(addField(tr("Speed")))
{
}

void TLLocationMetadataViewController::updateFromProvider()
{
    // With no provider the fields get null strings, which replace the previous values.
    const auto *location = provider<TLLocationMetadataProvider>();
    m_location->setValue(location ? location->location() : QString());
    m_altitude->setValue(location ? location->altitude() : QString());
    m_direction->setValue(location ? location->direction() : QString());
    m_speed->setValue(location ? location->speed() : QString());
}
