#pragma once

#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace platform {
class Window;
}

// A document of a picture file with its window controller, as the document makes them.
struct ImageWindow
{
    std::unique_ptr<TLImageDocument> document = std::make_unique<TLImageDocument>();
    TLImageController *controller = new TLImageController;

    ImageWindow(const QString &path, const QString &type);
    platform::Window *window() const { return controller->window(); }
    // Gives the window a content area (the image's part) of that size.
    void setContentSize(platform::Size size) const;
};

// Writes the data into the folder under the name; fails the run when it cannot.
QString writePicture(const QTemporaryDir &folder, const QString &name, const QByteArray &data);
// A PNG of that size in four coloured quadrants (tl::test::quadrants).
QString picture(const QTemporaryDir &folder, int width, int height);
