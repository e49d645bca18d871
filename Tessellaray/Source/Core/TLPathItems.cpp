/*
 * Turns a list of file paths into entries that can be told apart, then into finished rich-text
 * titles. Preparation goes over the whole list several times: first icons and names are set and
 * the names counted, then repeated names get a context folder, contexts that still coincide are
 * lengthened, and at last the context pictures are chosen. The steps pass their state on in the
 * item maps themselves, under a working key that is gone when preparation returns. Title building
 * prepares the items first and then only reads the entries left there.
 */
#include "Tessellaray/Source/Core/TLPathItems.h"

#include "Platform/Volumes/Volume.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLMutableAttributedString.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Working entry: the folder the context has climbed to so far, or the localized Trash name for a
// trashed file. Its presence marks an item whose name is shared.
const QString contextPathKey = QStringLiteral("contextPath");

QIcon missingItemIcon()
{
    return QIcon(QStringLiteral(":/MissingItem.svg"));
}

QIcon workspaceIcon(const QString &path)
{
    // Made at the first call and kept, so no provider is built during static initialisation,
    // before the application object exists.
    static QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

QIcon typeIcon(const QString &type)
{
    const TLScalableImage image = TLImageExtensions::iconForFileType(type);
    if (!image.vector.isNull())
        return image.vector;
    // Without a vector form the last bitmap of the list is taken; an empty list gives a null icon,
    // which callers treat as no picture.
    return image.bitmaps.isEmpty() ? QIcon() : QIcon(QPixmap::fromImage(image.bitmaps.last()));
}

QIcon emptyTrashIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("user-trash"));
    return themed.isNull() ? QFileIconProvider().icon(QFileIconProvider::Folder) : themed;
}

// The last component of a display path ("alice/Pictures" gives "Pictures"); the whole text
// when it has none.
QString lastComponent(const QString &displayPath)
{
    // Empty parts are skipped, so "alice/Pictures/" also gives "Pictures", while "/" has no parts
    // at all and comes back whole.
    const QString last = displayPath.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return last.isEmpty() ? displayPath : last;
}

QString parentFolder(const QString &path)
{
    const QString parent = QFileInfo(path).path();
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// Items whose names and contexts still coincide although they are different files take their
// context one folder further up per pass ("Home/Trip", "Work/Trip"), never beyond the mount
// point of a volume.
void climbCoincidingContexts(QList<QVariantMap> &items)
{
    QSet<QString> mountPoints;
    for (const platform::Volume &volume : platform::Volumes::mounted())
        mountPoints.insert(volume.mountPoint);
    const QString trashName = TLString::localizedNameForTrash();
    // The limit ends the climb even for a relative path, whose parent stays "." and never meets
    // one of the stops below.
    for (int pass = 0; pass < 100; ++pass) {
        // Built afresh in each pass because the contexts have changed. It holds sets of paths, not
        // counts, so one file listed twice makes a set of one and does not climb.
        QHash<QString, QSet<QString>> pathsByTitle;
        // The null character keeps the two parts apart: name "ab" with context "c" must not equal
        // name "a" with context "bc".
        const auto titleOf = [](const QVariantMap &item) {
            return item.value(TLPathItemKey::displayName).toString() + QChar(0) +
                   item.value(TLPathItemKey::context).toString();
        };
        for (const QVariantMap &item : std::as_const(items))
            if (item.contains(contextPathKey))
                pathsByTitle[titleOf(item)].insert(item.value(TLPathItemKey::path).toString());
        bool climbed = false;
        for (QVariantMap &item : items) {
            // The table is not touched while items change, so all items that share a title climb
            // in the same pass, whatever their order.
            if (!item.contains(contextPathKey) || pathsByTitle.value(titleOf(item)).size() < 2)
                continue;
            const QString contextPath = item.value(contextPathKey).toString();
            // An item at a stop keeps its context while its twins go on climbing; one longer
            // context is enough to part two titles.
            if (contextPath == trashName || contextPath == QLatin1String("/") || mountPoints.contains(contextPath))
                continue;
            const QString parent = parentFolder(contextPath);
            item.insert(contextPathKey, parent);
            item.insert(TLPathItemKey::context, lastComponent(TLString::displayPath(parent)) + QLatin1Char('/') +
                                                    item.value(TLPathItemKey::context).toString());
            climbed = true;
        }
        if (!climbed)
            break;
    }
}

// Measures of a title in points, filled by position, so the order of the fields matters. The
// canvas is 4 points wider than the icon, which leaves a gap between picture and text.
struct Metrics
{
    int iconSize;
    QSize canvas;
    qreal imageBaselineOffset;
    qreal textBaselineOffset;
    qreal lineHeight;
};

QImage iconOnCanvas(const QIcon &icon, const Metrics &metrics, qreal opacity)
{
    // Two pixels a point: a 20 by 16 canvas becomes 40 by 32 pixels. The ratio is set before
    // painting, so the drawing below stays in points.
    constexpr qreal scale = 2;
    QImage canvas(metrics.canvas * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    // A new QImage has undefined pixels, and the icon does not cover the strip at its right.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setOpacity(opacity);
    const QSize size(metrics.iconSize, metrics.iconSize);
    painter.drawPixmap(QRect(QPoint(0, 0), size), icon.pixmap(size, scale));
    return canvas;
}

} // namespace

// Names are counted over the whole list before any context is given, so the first of two equal
// names gets one too. The caller's list is changed in place and returned.
QList<QVariantMap> &PreparePathItems(QList<QVariantMap> &items, bool markMissing)
{
    QHash<QString, int> nameCounts;
    for (QVariantMap &item : items) {
        const QString path = item.value(TLPathItemKey::path).toString();
        QIcon icon;
        // An empty path counts as missing. For a missing file markMissing comes before the type,
        // so the type's icon appears only without it.
        if (!path.isEmpty() && QFileInfo::exists(path))
            icon = workspaceIcon(path);
        else if (markMissing)
            icon = missingItemIcon();
        else if (!item.value(TLPathItemKey::type).toString().isEmpty())
            icon = typeIcon(item.value(TLPathItemKey::type).toString());
        if (!icon.isNull())
            item.insert(TLPathItemKey::itemImage, icon);
        else
            item.remove(TLPathItemKey::itemImage);

        QString displayPath = item.value(TLPathItemKey::displayPath).toString();
        if (displayPath.isEmpty())
            displayPath = TLString::displayPath(path);
        if (!displayPath.isEmpty())
            item.insert(TLPathItemKey::displayPath, displayPath);

        // A trashed file's display path is the Trash itself; its own name is what tells it.
        const QString name =
            TLString::isFileAtPathInTrash(path) ? QFileInfo(path).fileName() : lastComponent(displayPath);
        item.insert(TLPathItemKey::displayName, name);
        ++nameCounts[name];
        // Contexts of an earlier call must go first, or an item whose name has become unique would
        // keep its old folder.
        item.remove(TLPathItemKey::context);
        item.remove(TLPathItemKey::contextImage);
        item.remove(contextPathKey);
    }

    const QString trashName = TLString::localizedNameForTrash();
    for (QVariantMap &item : items) {
        // The count is of names, not files: the same path listed twice gets a context on both
        // entries.
        if (nameCounts.value(item.value(TLPathItemKey::displayName).toString()) < 2)
            continue;
        const QString path = item.value(TLPathItemKey::path).toString();
        if (TLString::isFileAtPathInTrash(path)) {
            // The Trash name stands in for a folder path here; it stops the climb and selects the
            // trash icon later.
            item.insert(TLPathItemKey::context, trashName);
            item.insert(contextPathKey, trashName);
        } else {
            const QString parent = parentFolder(path);
            item.insert(contextPathKey, parent);
            item.insert(TLPathItemKey::context, lastComponent(TLString::displayPath(parent)));
        }
    }
    climbCoincidingContexts(items);

    for (QVariantMap &item : items) {
        if (!item.contains(contextPathKey))
            continue;
        const QString contextPath = item.take(contextPathKey).toString();
        QIcon icon;
        // Compared before the existence test, because the Trash name is not a path to look up.
        if (contextPath == trashName)
            icon = emptyTrashIcon();
        else if (QFileInfo::exists(contextPath))
            icon = workspaceIcon(contextPath);
        else if (markMissing)
            icon = missingItemIcon();
        else
            icon = QFileIconProvider().icon(QFileIconProvider::Folder);
        item.insert(TLPathItemKey::contextImage, icon);
    }
    return items;
}

// Each title is a new document made from the entries as they are now; later changes to an item do
// not reach it until this runs again.
QList<QVariantMap> &AttributedTitlesForPathItems(QList<QVariantMap> &items, const QString &titleKey,
                                                 bool largeIcons, bool markMissing, bool enabled)
{
    const Metrics metrics = largeIcons ? Metrics{32, QSize(36, 32), -10, 1, 36} : Metrics{16, QSize(20, 16), -3, 0, 18};
    const qreal opacity = enabled ? 1.0 : 0.5;
    QTextCharFormat text;
    text.setFont(QApplication::font("QMenu"));
    if (metrics.textBaselineOffset != 0)
        text.setProperty(TLMutableAttributedString::BaselineOffsetProperty, metrics.textBaselineOffset);
    if (!enabled)
        text.setForeground(QColor::fromRgbF(0.25f, 0.25f, 0.25f, 0.5f));
    QTextBlockFormat line;
    // The fixed height gives lines of 18 or 36 points, whatever pictures or glyphs they hold.
    line.setLineHeight(metrics.lineHeight, QTextBlockFormat::FixedHeight);
    QTextOption unwrapped;
    unwrapped.setWrapMode(QTextOption::NoWrap);

    PreparePathItems(items, markMissing);
    for (QVariantMap &item : items) {
        auto title = std::make_shared<QTextDocument>();
        title->setDocumentMargin(0);
        title->setDefaultTextOption(unwrapped);
        // A new document already has one empty block; the pieces appended later join it and take
        // its line height.
        QTextCursor(title.get()).setBlockFormat(line);
        // A fresh cursor is moved to the end each time, since pictures are added between the
        // texts.
        const auto append = [&title, &text](const QString &string) {
            QTextCursor cursor(title.get());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(string, text);
        };
        const QIcon itemImage = item.value(TLPathItemKey::itemImage).value<QIcon>();
        if (!itemImage.isNull())
            TLMutableAttributedString::appendImage(*title, iconOnCanvas(itemImage, metrics, opacity),
                                                   QStringLiteral("item"), float(metrics.imageBaselineOffset));
        append(item.value(TLPathItemKey::displayName).toString());
        if (item.contains(TLPathItemKey::context)) {
            append(QStringLiteral(" \u2014 "));
            const QIcon contextImage = item.value(TLPathItemKey::contextImage).value<QIcon>();
            if (!contextImage.isNull())
                TLMutableAttributedString::appendImage(*title, iconOnCanvas(contextImage, metrics, opacity),
                                                       QStringLiteral("context"), float(metrics.imageBaselineOffset));
            append(item.value(TLPathItemKey::context).toString());
        }
        // The map holds a shared pointer, so the document lives as long as some copy of the item
        // keeps it.
        item.insert(titleKey, QVariant::fromValue(title));
    }
    return items;
}
