/*
 * Lays metadata out as a vertical stack that holds a grid of caption and text rows, made when the
 * first row asks for it. A new provider is stored, the subclass then fills its fields from it, and
 * the parent layout is told last that the wanted height may have changed. When the program shows
 * the widget, the two appear hooks run one after the other, the second from the event loop.
 */
#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TLMetadataViewController::TLMetadataViewController(QWidget *parent)
    : QWidget(parent), m_mainLayout(new QVBoxLayout(this))
{
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(4);
    // The height follows from the width through heightForWidth(), so wrapped text gets its room,
    // and Fixed keeps layouts from stretching the view beyond that.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TLMetadataViewController::~TLMetadataViewController() = default;

void TLMetadataViewController::setRepresentedObject(const std::shared_ptr<const TLMetadataProvider> &provider)
{
    // Stored first, because updateFromProvider() reads it back through provider().
    m_representedObject = provider;
    updateFromProvider();
    updateGeometry();
}

bool TLMetadataViewController::isDarkAppearance(const QWidget *view)
{
    return view && view->palette().color(QPalette::Window).lightness() < 128;
}

int TLMetadataViewController::sizeTableToRows(QTableWidget *table, int maximumRows)
{
    if (!table)
        return 0;
    const int rows = table->rowCount();
    // The limit is counted in heights of the first row: rows of 20, 30 and 30 pixels with a
    // maximum of 2 give min(80, 40) = 40, to which the frame is added.
    const int rowHeight = rows > 0 ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize();
    int height = 0;
    for (int row = 0; row < rows; ++row)
        height += table->rowHeight(row);
    if (rowHeight != 0)
        height = std::min(height, maximumRows * rowHeight);
    height += 2 * table->frameWidth();
    table->setFixedHeight(height);
    return height;
}

int TLMetadataViewController::heightForWidth(int width) const
{
    // Views without wrapping text are as high as their layout wants at any width.
    const int height = QWidget::heightForWidth(width);
    return height >= 0 ? height : m_mainLayout->totalSizeHint().height();
}

QSize TLMetadataViewController::sizeHint() const
{
    return QSize(preferredWidth, heightForWidth(preferredWidth));
}

QGridLayout *TLMetadataViewController::fieldGrid()
{
    if (!m_fieldGrid) {
        m_fieldGrid = new QGridLayout;
        m_fieldGrid->setContentsMargins(0, 0, 0, 0);
        m_fieldGrid->setHorizontalSpacing(8);
        m_fieldGrid->setVerticalSpacing(2);
        m_fieldGrid->setColumnStretch(1, 1);
        m_mainLayout->addLayout(m_fieldGrid);
    }
    return m_fieldGrid;
}

TLMetadataTextField *TLMetadataViewController::addField(const QString &caption, int maximumLines)
{
    QGridLayout *grid = fieldGrid();
    // An empty QGridLayout already reports one row, so the first field lands in row 1 and row 0
    // stays empty.
    const int row = grid->rowCount();
    auto *field = new TLMetadataTextField(this);
    field->setMaximumNumberOfLines(maximumLines);
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setForegroundRole(QPalette::PlaceholderText);
        field->setCaption(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    } else {
        grid->addWidget(field, row, 0, 1, 2);
    }
    // Starts with a null text, which keeps the row hidden until updateFromProvider() sets one.
    field->setValue(QString());
    return field;
}

void TLMetadataViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and do not run the hooks again.
    if (event->spontaneous())
        return;
    viewWillAppear();
    // "Did appear" once the view is on screen, after this round of showing.
    QTimer::singleShot(0, this, [this] {
        // The view may have been hidden again by now. Should it be destroyed first, the timer is
        // dropped with it, as it is the context object.
        if (isVisible())
            viewDidAppear();
    });
}
