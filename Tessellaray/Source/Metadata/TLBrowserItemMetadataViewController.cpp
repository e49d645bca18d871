/*
 * Lays out the facts of a file as a bold title, a line of badges and captioned fields, and fills
 * them from one Facts value. Both the empty state and a real item go through showFacts, so a field
 * that has no text this time is also reset. A derived view can fill the same widgets by passing
 * its own Facts.
 */
#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TLBrowserItemMetadataViewController::TLBrowserItemMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_title(new TLMetadataTextField(this)),
      m_typeField(new TLMetadataBadge(TLMetadataBadge::Style::Filled, this)),
      m_subtypeField(new TLMetadataBadge(TLMetadataBadge::Style::Filled, this)),
      m_traitField(new TLMetadataBadge(TLMetadataBadge::Style::Filled, this))
{
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setMaximumNumberOfLines(2);
    mainLayout()->addWidget(m_title);
    auto *badges = new QHBoxLayout;
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(4);
    badges->addWidget(m_typeField);
    badges->addWidget(m_subtypeField);
    badges->addWidget(m_traitField);
    // The stretch takes the spare width, so the badges stay together at the leading edge.
    badges->addStretch(1);
    mainLayout()->addLayout(badges);
    m_dimensions = addField(tr("Dimensions"));
    m_currentDimensions = addField(tr("Shown at"));
    m_size = addField(tr("Size"));
    m_path = addField(tr("Folder"), 3);
    m_dates = addField(QString(), 2);
    m_visualCharacteristics = addField(tr("Colors"), 2);
    // Starts with empty texts. This has to come last, since showFacts uses every field pointer set
    // above.
    showFacts({});
}

void TLBrowserItemMetadataViewController::showFacts(const Facts &facts)
{
    m_title->setValue(facts.title);
    m_typeField->setValue(facts.type);
    m_subtypeField->setValue(facts.subtype);
    m_traitField->setValue(facts.trait);
    m_dimensions->setValue(facts.dimensions);
    m_currentDimensions->setValue(facts.currentDimensions);
    m_size->setValue(facts.size);
    m_path->setValue(facts.path);
    m_dates->setValue(facts.dates);
    m_visualCharacteristics->setValue(facts.visualCharacteristics);
}

void TLBrowserItemMetadataViewController::updateFromProvider()
{
    const auto *item = provider<TLBrowserItemMetadataProvider>();
    if (!item) {
        showFacts({});
        return;
    }
    // The values are matched to Facts by position, and as they are all strings a swapped pair
    // would still compile. The three null texts are the subtype, the trait and the current
    // dimensions, which a catalogued item does not supply.
    showFacts({item->title(), item->type(), QString(), QString(), item->dimensions(), QString(), item->size(),
               item->path(), item->dates(), item->visualCharacteristics()});
}

void TLBrowserItemMetadataViewController::viewWillAppear()
{
    const bool dark = isDarkAppearance(this);
    for (TLMetadataBadge *badge : {m_typeField, m_subtypeField, m_traitField})
        badge->applyStyle(dark);
}
