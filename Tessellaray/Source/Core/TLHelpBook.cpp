/*
 * Copies the help page from the program's resources to the support folder and opens that copy in
 * the desktop's browser. openAnchor() gets the file from helpPagePath() on each call, and an empty
 * path or a failed opening ends in an alert from tellWhereTheHelpIs().
 */
#include "Tessellaray/Source/Core/TLHelpBook.h"

#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString PageResource = QStringLiteral(":/Help/index.html");

QByteArray contentsOf(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing copy simply differs from the page
    // and gets written.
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
    // Compares contents, not dates: a copy that differs in any way is replaced, and an equal one
    // is not written again.
    if (contentsOf(path) == page)
        return path;
    // QSaveFile replaces the target only on commit(), so a failed write leaves the earlier copy
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
        return {};
    return path;
}

bool TLHelpBook::openAnchor(const QString &anchor)
{
    const QString path = helpPagePath();
    if (path.isEmpty()) {
        tellWhereTheHelpIs(QString());
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // Set apart from the path, as fromLocalFile() would take a "#" for part of the file name.
    url.setFragment(anchor);
    if (QDesktopServices::openUrl(url))
        return true;
    tellWhereTheHelpIs(path);
    return false;
}

void TLHelpBook::tellWhereTheHelpIs(const QString &path)
{
    // Without a web browser (or a desktop that knows one) nothing would show at all.
    platform::Alert alert;
    alert.messageText = QCoreApplication::translate("TLHelpBook", "The help could not be shown.");
    // An empty path means that writing failed; otherwise the page exists and the text names it.
    alert.informativeText =
        path.isEmpty()
            ? QCoreApplication::translate("TLHelpBook", "The help page could not be written to the program's support folder.")
            : QCoreApplication::translate("TLHelpBook", "No web browser opened it. The help is the page “%1”: open it in a web browser.")
                  .arg(QDir::toNativeSeparators(path));
    alert.addButton(QCoreApplication::translate("TLHelpBook", "OK"));
    alert.runModal();
}
