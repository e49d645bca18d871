/*
 * Puts a TLImageView on screen inside a frameless scroll area, drawing from a PatternDelegate.
 * Construction and zoomTo share one order: the delegate takes the zoom first, since the view's
 * content size is computed from it, then the view is fitted to its clip view and displayed.
 */
#include "tests/Tessellaray/Image/ImageViewFixture.h"

#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLImageView.h"

#include <QTest>

std::unique_ptr<QScrollArea> makeScrollArea(QWidget *document, QSize viewport)
{
    auto area = std::make_unique<QScrollArea>();
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (document)
        area->setWidget(document);
    area->resize(viewport);
    return area;
}

ImageViewFixture::ImageViewFixture(double width, double height, int cell, float zoom, const TLTransform &transform,
                                   QSize viewport)
    : delegate(width, height, cell)
{
    delegate.setZoom(zoom);
    delegate.setTransform(transform);
    view = new TLImageView;
    view->setScalesToFit(false);
    view->setDelegate(&delegate);
    view->setTransform(transform);
    // The unrotated size: 100×50 at zoom 2 gives 200×100 even when the transform turns the picture
    // sideways.
    view->setContentSize(delegate.zoomedSize());
    area = makeScrollArea(view, viewport);
    clip = TLImageClipView::replaceClipViewInScrollView(area.get());
    area->show();
    if (!QTest::qWaitForWindowExposed(area.get()))
        qWarning("The scroll area was not shown");
    view->sizeViewToEnclosingClipView();
    view->displayIfNeeded();
}

ImageViewFixture::~ImageViewFixture()
{
    // Members die in reverse order, so the area goes before the delegate; detaching first keeps
    // the view from calling the delegate during teardown.
    view->setDelegate(nullptr);
}

void ImageViewFixture::zoomTo(float zoom)
{
    delegate.setZoom(zoom);
    view->setContentSize(delegate.zoomedSize());
    view->sizeViewToEnclosingClipView();
    view->displayIfNeeded();
}
