#pragma once

#include "Platform/Actions/Responder.h"
#include "Tessellaray/Source/Metadata/TLMetadataConsumer.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QLabel;
class TLInfoPopoverDelegate;
class TLMetadataSource;
class TLMetadataViewController;

// The content of the info popover: every provider of one metadata source (a window's), one
// row per kind in the fixed order of the row table, most with a small icon at their left.
// It follows its source: a reload asks for new providers, keeps the rows of the kinds that
// stay (with their new providers), adds the new kinds and drops the gone ones. The file row's
// label and rating menus send their actions here, and the popover hands them to the window
// that is its source; the location icon opens the place on a map.
//
// Main thread only.
class TLInfoPopoverViewController : public QWidget, public platform::Responder, public TLMetadataConsumer
{
    Q_OBJECT

public:
    static const QString openLocationAction; // "openLocation:"
    // Space under the last row.
    static constexpr int bottomInset = 20;

    // One entry of the row table: where the kind's row and its icon go.
    struct RowSpec
    {
        QString kind;
        int leading = 50;
        int trailing = -20;
        int top = 10;
        // Empty for a row without an icon.
        QString icon;
        int iconLeading = 20;
        int iconTop = 0;
    };
    static const QList<RowSpec> &rowTable();

    // What the last layout placed: a row (and its icon) at offsets from the content's edges
    // and from the row above it, or, with `closing`, the last row's distance from the bottom.
    struct Constraint
    {
        QString kind;
        int leading = 0;
        int trailing = 0;
        int top = 0;
        // The row is the first, measured from the content's top.
        bool fromContentTop = false;
        QWidget *icon = nullptr;
        int iconLeading = 0;
        int iconTop = 0;
    };

    // `actionResponder` is the object behind the source (the window controller): it answers
    // "setFileLabel:" and "setFileRating:", and the source is taken as gone once it is
    // deleted. It may be null for a source that lives on its own.
    TLInfoPopoverViewController(TLMetadataSource *source, QObject *actionResponder,
                                QWidget *parent = nullptr);
    ~TLInfoPopoverViewController() override;

    TLMetadataSource *metadataSource() const { return m_metadataSource; }
    // Resigns the old source, forgets its providers and becomes a consumer of the new one.
    void setMetadataSource(TLMetadataSource *source, QObject *actionResponder);
    // Keeps a source made for this popover (an adapter of a window) as long as it shows it.
    void adoptMetadataSource(std::unique_ptr<TLMetadataSource> source, QObject *actionResponder);
    TLInfoPopoverDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLInfoPopoverDelegate *delegate) { m_delegate = delegate; }

    TLMetadataProviders metadataProviders() const { return m_metadataProviders; }
    QMap<QString, TLMetadataViewController *> metadataViewControllers() const
    {
        return m_metadataViewControllers;
    }
    // The icon of a kind ("cameraIcon" ...); null for kinds without one.
    QWidget *iconForKind(const QString &kind) const;
    QAbstractButton *locationIcon() const { return m_locationIcon; }
    QList<Constraint> calculatedConstraints() const { return m_calculatedConstraints; }
    // Whether the content's bottom is tied to the last row: only once a row was placed.
    bool hasClosingConstraint() const { return m_closingConstraint; }

    void reloadMetadataProviders() override;
    // Places the rows of the providers and drops the rows of kinds without one.
    void layoutSublayers();

    bool validateMenuItem(platform::MenuItem *item) override;
    void setFileLabel(QObject *sender);
    void setFileRating(QObject *sender);
    void openLocation(QObject *sender);

    // From the popover that holds this content.
    void popoverWillClose();
    void popoverDidClose();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeIcons();
    void forwardToSource(const QString &action, QObject *sender);
    // Sets the rows' frames from the constraints at the content's width; answers the height
    // they take.
    int applyConstraints(int width, bool place) const;

    // The source while its window lives.
    TLMetadataSource *liveSource() const;

    TLMetadataSource *m_metadataSource = nullptr;
    std::unique_ptr<TLMetadataSource> m_ownedSource;
    bool m_boundToResponder = false;
    QPointer<QObject> m_actionResponder;
    TLInfoPopoverDelegate *m_delegate = nullptr;
    TLMetadataProviders m_metadataProviders;
    QMap<QString, TLMetadataViewController *> m_metadataViewControllers;
    QMap<QString, QWidget *> m_icons;
    QAbstractButton *m_locationIcon = nullptr;
    QList<Constraint> m_calculatedConstraints;
    bool m_closingConstraint = false;
};
