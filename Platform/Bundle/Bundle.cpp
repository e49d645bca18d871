#include "Platform/Bundle/Bundle.h"

#include "BundleInfo.h"

#include <QFileInfo>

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

} // namespace platform
