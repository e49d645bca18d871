#pragma once

#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QWidget;
class TLMetadataViewController;

namespace platform {
class StackLayout;
}

// A thumbnail cell of the metadata display mode: the thumbnail, and in the part the mode adds
// beside it a stack of the metadata views of the cell's object, one per kind it offers, in a
// fixed order. Each row has a visibility priority, so that a cell too short for all of them
// keeps the most telling ones. The rows are widgets; a cell given another object fills the rows
// of the kinds both offer with the new providers and makes only the others anew. The cell's
// widget moves from object to object with the cell as the grid recycles it.
//
// Main thread only.
class TLThumbnailMetadataItem : public TLThumbnailImageItem
{
public:
    // The width of the metadata part.
    static constexpr int stackWidth = 290;

    struct Row
    {
        QString kind;
        int visibilityPriority;
    };
    // "BrowserItem" 1000, "Camera" 900, "AV" 880, "Location" 860, "Textual" 840, "Notes" 820,
    // "Keywords" 920, in stack order.
    static const QList<Row> &rowList();

    TLThumbnailMetadataItem();
    ~TLThumbnailMetadataItem() override;

    QWidget *view() const override;
    platform::StackLayout *stackView() const { return m_stackView; }
    QList<TLMetadataViewController *> viewControllers() const;

    void resetConnections() override;
    void prepareForReuse() override;
    QRect thumbnailRect(const QRect &frame) const override;
    // Where the stack goes in a cell at `frame`.
    QRect stackRect(const QRect &frame) const;

    // Every text field among the views and their descendants stops being selectable.
    static void makeTextFieldsUnselectable(const QList<QWidget *> &views);

private:
    // Empties the stack and answers its rows by the kind they show.
    QHash<QString, TLMetadataViewController *> takeRows();
    static void discardRow(QWidget *row);

    // The cell's widget: transparent to the mouse, so clicks select the cell as elsewhere.
    // The grid's viewport takes it as a child, and may delete it first.
    QPointer<QWidget> m_container;
    QWidget *m_stackHost = nullptr;
    platform::StackLayout *m_stackView = nullptr;
    QList<QPointer<TLMetadataViewController>> m_viewControllers;
};
