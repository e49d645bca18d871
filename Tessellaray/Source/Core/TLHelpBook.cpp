#include "Tessellaray/Source/Core/TLHelpBook.h"

#include "Tessellaray/Source/Core/TLApplication.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString PageResource = QStringLiteral(":/Help/index.html");

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString TLHelpBook::helpPagePath()
{
    const QString support = TLApplication::supportFolderPath();
    if (support.isEmpty() || !QDir().mkpath(support + QStringLiteral("/Help")))
        return {};
    const QString path = support + QStringLiteral("/Help/index.html");
    const QByteArray page = contentsOf(PageResource);
    if (page.isEmpty())
        return {};
    if (contentsOf(path) == page)
        return path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
        return {};
    return path;
}

bool TLHelpBook::openAnchor(const QString &anchor)
{
    const QString path = helpPagePath();
    if (path.isEmpty())
        return false;
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(anchor);
    return QDesktopServices::openUrl(url);
}
