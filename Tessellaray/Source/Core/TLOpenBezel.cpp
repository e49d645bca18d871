/*
 * Sizes a bezel around one template image and shows it next to a given point. The constructor sets
 * the frame's size once, from the image plus a margin, and showAtPoint then moves that frame
 * without resizing it and brings it to the front.
 */
#include "Tessellaray/Source/Core/TLOpenBezel.h"

#include "Platform/Bundle/Bundle.h"
#include "Shared/TLString.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace {

QImage openImage()
{
    QImage image = platform::Bundle::imageNamed(QStringLiteral("OpenInTLTemplate"));
    image.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
    return image;
}

// The round bezel's side: the image with a point of room all round.
QSizeF sideOf(const QImage &image)
{
    const QSizeF size = image.deviceIndependentSize();
    return QSizeF(size.width() + 2, size.height() + 2);
}

} // namespace

TLOpenBezel *TLOpenBezel::sharedInstance()
{
    // The guarded pointer becomes null when the application object deletes the bezel as its child,
    // so a later call creates a new one instead of returning a dangling pointer.
    static QPointer<TLOpenBezel> shared;
    if (!shared)
        shared = new TLOpenBezel(QCoreApplication::instance());
    return shared;
}

// The base class is built before m_image exists, so the image is loaded separately for its
// argument: an image 30 points wide has a side of 32 and passes 16.
TLOpenBezel::TLOpenBezel(QObject *parent)
    : TLBezel(std::round(sideOf(openImage()).width() / 2), parent), m_image(openImage())
{
    const QSizeF side = sideOf(m_image);
    const platform::Rect current = frame();
    setFrame(platform::Rect(current.origin.x, current.origin.y, side.width(), side.height()));
}

void TLOpenBezel::showAtPoint(platform::Point point)
{
    setImage(m_image);
    const platform::Rect current = frame();
    // The width is subtracted because a frame starts at its left edge: for x 500 and width 32 the
    // origin is 468.
    setFrame(platform::Rect(point.x - current.size.width, point.y, current.size.width, current.size.height));
    orderFront();
}
