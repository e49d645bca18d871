// Picture files through the image source: type detection, the images a file holds, their
// properties and a reduced decode.

#include "fuzz/FuzzSupport.h"

#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageSource.h"

#include <QImage>

using platform::ImageSource;

namespace tl::fuzz {

QList<QByteArray> seeds()
{
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 40, 128));
    }
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(image);
    QList<QByteArray> seeds;
    for (const QString &type : platform::ImageDestination::supportedTypes()) {
        const QByteArray data = platform::ImageDestination(type).data(bitmap);
        if (!data.isEmpty())
            seeds.append(data);
    }
    return seeds;
}

void run(const QByteArray &input)
{
    // A deep copy: decoders may keep the bytes beyond this call.
    const ImageSource source = ImageSource::fromData(QByteArray(input.constData(), input.size()));
    if (source.isNull())
        return;
    check(source.count() >= 1, "an image source holds no image");
    for (int index = 0; index < std::min(source.count(), 3); ++index)
        source.properties(index);
    source.thumbnail(0, 64, true);
    source.image(0, ImageSource::DecodeOptions{256, false});
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
