/*
 * Shows a small icon for one file path and turns a left-button press followed by enough movement
 * into a drag of that file's URL. The press records its point, a move measures the distance from
 * it and may start the drag, and a release forgets it. With an empty path the label is blank and
 * no press is recorded.
 */
#include "Tessellaray/Source/Core/TLDocumentFileIcon.h"

#include "Shared/TLImageExtensions.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

constexpr int iconSize = 16;

} // namespace

TLDocumentFileIcon::TLDocumentFileIcon(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("documentFileIcon"));
    setFixedSize(iconSize + 8, iconSize + 4);
    setAlignment(Qt::AlignCenter);
    setToolTip(tr("Drag the file"));
}

void TLDocumentFileIcon::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    if (path.isEmpty()) {
        clear();
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QIcon icon =
        TLDrawnImage::iconWithImage(TLImageExtensions::iconForFileType(TLString::pathExtensionOrType(path)));
    setPixmap(icon.pixmap(QSize(iconSize, iconSize)));
    setCursor(Qt::OpenHandCursor);
    setToolTip(QFileInfo(path).fileName());
}

QMimeData *TLDocumentFileIcon::mimeData() const
{
    if (m_filePath.isEmpty())
        return nullptr;
    auto *dragged = new QMimeData;
    dragged->setUrls({QUrl::fromLocalFile(m_filePath)});
    return dragged;
}

void TLDocumentFileIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_filePath.isEmpty()) {
        m_pressPoint = event->position().toPoint();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TLDocumentFileIcon::mouseMoveEvent(QMouseEvent *event)
{
    // The distance adds the horizontal and vertical parts: with a start distance of 10, moving by
    // 6 and 3 gives 9 and waits, 6 and 4 gives 10 and drags.
    if (!m_pressPoint || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec(), which returns only when the drag ends, so another drag needs a new
    // press.
    m_pressPoint.reset();
    QMimeData *dragged = mimeData();
    if (!dragged)
        return;
    // The icon is the drag's source, so that a drop in the program knows the window.
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data here.
    drag->setMimeData(dragged);
    if (!pixmap().isNull())
        drag->setPixmap(pixmap());
    // Move is not offered, so a target is not invited to take the original away.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void TLDocumentFileIcon::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPoint.reset();
    QLabel::mouseReleaseEvent(event);
}
