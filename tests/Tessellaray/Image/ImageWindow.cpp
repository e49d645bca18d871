/*
 * Writes picture files for tests and opens one as a document with its window controller. A file
 * that cannot be written or read ends the run through qFatal, so callers need no error check.
 */
#include "tests/Tessellaray/Image/ImageWindow.h"

#include "Platform/Errors/Error.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QUrl>

ImageWindow::ImageWindow(const QString &path, const QString &type)
{
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), type, &error))
        qFatal("the picture %s could not be read", qPrintable(path));
    document->addWindowController(controller);
}

void ImageWindow::setContentSize(platform::Size size) const
{
    // The size is replaced in the content rectangle and converted back to a frame, so the
    // controller accounts for what surrounds the content.
    platform::Rect content = controller->contentRectForFrameRect(window()->frame());
    content.size = size;
    window()->setFrame(PinRectToTopLeft(controller->frameRectForContentRect(content), window()->frame()), true);
}

QString writePicture(const QTemporaryDir &folder, const QString &name, const QByteArray &data)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("could not write %s", qPrintable(path));
    return path;
}

QString picture(const QTemporaryDir &folder, int width, int height)
{
    // The name comes from the size, as in picture-40x30.png, so a second call with equal sizes
    // rewrites the same file.
    return writePicture(folder, QStringLiteral("picture-%1x%2.png").arg(width).arg(height),
                        tl::test::encoded(tl::test::quadrants(width, height), QStringLiteral("public.png")));
}
