#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class TLMetadataTextField;

// The view of one metadata kind, shown by the info popover and by the metadata rows of grid
// cells. The consumer hands it the kind's provider as its represented object; the view shows
// the provider's fields at once and hides the ones that are missing. Styling that follows the
// window's appearance (badges), table heights and made-up controls are redone each time the
// view comes on screen.
//
// Main thread only.
class TLMetadataViewController : public QWidget
{
    Q_OBJECT

public:
    // The width the views are laid out for when nothing else asks.
    static constexpr int preferredWidth = 300;

    explicit TLMetadataViewController(QWidget *parent = nullptr);
    ~TLMetadataViewController() override;

    std::shared_ptr<const TLMetadataProvider> representedObject() const { return m_representedObject; }
    // A provider of another kind than the view's shows as no provider.
    void setRepresentedObject(const std::shared_ptr<const TLMetadataProvider> &provider);

    // Dark unless the view's window background is light: the slideshow's dark popover and
    // dark desktop themes count as dark.
    static bool isDarkAppearance(const QWidget *view);
    // Makes the table exactly as high as its rows, but no higher than `maximumRows` rows
    // (a table with rows of no height is not limited), and answers that height.
    static int sizeTableToRows(QTableWidget *table, int maximumRows);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    template <class Provider> const Provider *provider() const
    {
        return dynamic_cast<const Provider *>(m_representedObject.get());
    }

    // Shows the represented object's fields; called whenever it changes.
    virtual void updateFromProvider() = 0;
    // The view is about to come on screen, and has just come.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}

    // The view's layout: rows of a caption and a text, one under the other.
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QGridLayout *fieldGrid();
    // A row of the field grid, captioned; the row hides while its text is null.
    TLMetadataTextField *addField(const QString &caption, int maximumLines = 0);

    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<const TLMetadataProvider> m_representedObject;
    QVBoxLayout *m_mainLayout = nullptr;
    QGridLayout *m_fieldGrid = nullptr;
};
