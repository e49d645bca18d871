/*
 * Builds a browser of any number of items whose thumbnails are already set, so that no picture
 * file has to exist. The thumbnails are set last, since the items are reached through the window's
 * controller.
 */
#pragma once

#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QBuffer>
#include <QImage>

namespace tl::test {

// A browser window of `count` items named 00000.jpg, 00001.jpg, ... with red thumbnails,
// added to the document controller.
inline TLBrowserController *browserWithItems(int count)
{
    auto *document = new TLBrowserDocument;
    QList<QVariantMap> records;
    // The number is padded to five digits, so item 7 is 00007.jpg and name order equals number
    // order up to 99999.
    for (int i = 0; i < count; ++i)
        records.append({{QStringLiteral("path"), QStringLiteral("/pictures/%1.jpg").arg(i, 5, 10, QLatin1Char('0'))}});
    document->insertFileItems(records, 0);
    TLDocumentController::sharedDocumentController()->addDocument(document);
    document->makeWindowControllers();
    auto *controller = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The PNG is encoded once, but each item gets a TLThumbnail of its own.
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        item->setThumbnail(std::make_shared<TLThumbnail>(picture));
    return controller;
}

} // namespace tl::test
