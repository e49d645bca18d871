/*
 * Gives the program's identity from constants fixed at build time and looks up resources in Qt's
 * resource tree under ":/". Pictures go through imageNamed(), which keeps results in one table for
 * the whole process and fills it by readImageNamed().
 */
#include "Platform/Bundle/Bundle.h"

#include "BundleInfo.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace platform {

QString Bundle::identifier()
{
    return QStringLiteral(TL_BUNDLE_IDENTIFIER);
}

QString Bundle::shortVersion()
{
    return QStringLiteral(TL_BUNDLE_SHORT_VERSION);
}

int Bundle::buildNumber()
{
    return TL_BUNDLE_BUILD_NUMBER;
}

QString Bundle::copyright()
{
    return QString::fromUtf8(TL_BUNDLE_COPYRIGHT);
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    const QString path = type.isEmpty() ? QStringLiteral(":/") + name
                                        : QStringLiteral(":/") + name + u'.' + type;
    return QFileInfo::exists(path) ? path : QString();
}

QImage Bundle::imageNamed(const QString &name)
{
    // Resources never change while the program runs, and views ask for the same few pictures
    // over and over (every metadata row made, every cell drawn): each is read once.
    static QMutex lock;
    static QHash<QString, QImage> images;
    // The lock is held through the reading too, so threads asking at once do not read a picture
    // twice.
    QMutexLocker locker(&lock);
    const auto kept = images.constFind(name);
    if (kept != images.constEnd())
        return *kept;
    const QImage image = readImageNamed(name);
    // A null image is kept as well, so a missing name is looked up only once.
    images.insert(name, image);
    return image;
}

QImage Bundle::readImageNamed(const QString &name)
{
    for (const QString &type : {QStringLiteral("svg"), QStringLiteral("png")}) {
        const QString path = pathForResource(name, type);
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        const QSize natural = reader.size();
        constexpr int scale = 2;
        if (natural.isValid())
            reader.setScaledSize(natural * scale);
        QImage image = reader.read();
        // An SVG that exists but cannot be read ends the lookup; the PNG is not tried.
        if (image.isNull())
            return {};
        // A 16 by 16 picture is read as 32 by 32 pixels and, with ratio 2, still draws at 16 by
        // 16.
        if (natural.isValid())
            image.setDevicePixelRatio(scale);
        return image;
    }
    return {};
}

} // namespace platform
