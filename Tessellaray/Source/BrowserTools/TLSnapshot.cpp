/*
 * Turns the document windows now on screen into a browser document. One list of windows is
 * gathered first and used both for the picture and for the items, so the two agree. takeSnapshot()
 * drives the rest: it makes the picture before the new browser has a window, creates the document,
 * fills it with undo switched off, and shows it last. The helper functions keep no state between
 * calls, so each can also be used alone.
 */
#include "Tessellaray/Source/BrowserTools/TLSnapshot.h"

#include "Platform/Application/Application.h"
#include "Platform/Errors/Error.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowPictures.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>


QList<platform::Window *> TLSnapshot::windowsToSnapshot()
{
    QList<platform::Window *> windows;
    const platform::Application *app = platform::Application::shared();
    if (!app)
        return windows;
    for (platform::Window *window : app->windows()) {
        // The cast gives null for a window with no controller or with one of another kind, so such
        // windows drop out before shouldAddToSnapshot() is asked.
        const auto *controller = qobject_cast<const TLDocumentWindowController *>(window->windowController());
        if (window->isVisible() && !window->isClosed() && controller && controller->shouldAddToSnapshot())
            windows.append(window);
    }
    return windows;
}

bool TLSnapshot::canTakeSnapshot()
{
    return !windowsToSnapshot().isEmpty();
}

QString TLSnapshot::suggestedName(const QDateTime &date, qsizetype count)
{
    const QString when = QLocale().toString(date, QLocale::ShortFormat);
    // Only a count of exactly 1 takes the singular; 0 reads "0 Items".
    QString name = count == 1 ? QCoreApplication::translate("TLSnapshot", "%1 (%2 Item)").arg(when).arg(count)
                              : QCoreApplication::translate("TLSnapshot", "%1 (%2 Items)").arg(when).arg(count);
    // The replacement runs on the finished name, so it also covers separators that a translation
    // brings in. For example, "3/14/25 9:05 AM (3 Items)" becomes "3-14-25 9.05 AM (3 Items)".
    return name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('.'));
}

QImage TLSnapshot::pictureOfWindows(const QList<platform::Window *> &windows)
{
    // Starts as a null rectangle, which united() ignores, so the first window alone sets the
    // bounds. Two 400 × 300 windows at (100, 100) and (300, 200) give 600 × 400 at (100, 100).
    QRect bounds;
    for (const platform::Window *window : windows)
        bounds = bounds.united(window->frameGeometry());
    if (bounds.isEmpty())
        return {};
    const QList<QWidget *> widgets(windows.cbegin(), windows.cend());
    const TLScalableImage captured = TLImageExtensions::imageWithScreenShotOfDesktopInRect(
        platform::Screen::fromQtGlobal(bounds), platform::WindowPictures::of(widgets));
    if (!captured.isNull())
        return captured.bitmapForScale(1);

    // The desktop cannot be read: the windows' outlines with their titles, back to front.
    QImage picture(bounds.size(), QImage::Format_RGB32);
    picture.fill(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
    QPainter painter(&picture);
    // The list runs front to back, so it is walked in reverse: what is painted later covers what
    // was painted before.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        // Moves the frame from desktop to picture coordinates. One pixel comes off the width and
        // height because drawRect() outlines one pixel more than the rectangle's size; without
        // that, the right and bottom lines of an outermost window would fall outside the picture.
        const QRect frame = (*it)->frameGeometry().translated(-bounds.topLeft()).adjusted(0, 0, -1, -1);
        painter.fillRect(frame, Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawRect(frame);
        painter.drawText(frame.adjusted(8, 8, -8, -8), Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                         (*it)->title());
    }
    painter.end();
    return picture;
}

QByteArray TLSnapshot::thumbnailData(const QImage &picture, float quality)
{
    // A null picture has no size to scale from. The empty result makes takeSnapshot() leave the
    // thumbnail unset.
    if (picture.isNull())
        return {};
    const platform::Size fitted = ScaleSizeUp(platform::Size{double(picture.width()), double(picture.height())},
                                              platform::Size{512, 512});
    return TLImageExtensions::JPEGRepresentationWithSize(TLScalableImage(picture),
                                                         QSizeF(fitted.width, fitted.height), quality);
}

TLBrowserDocument *TLSnapshot::takeSnapshot()
{
    // The clock is read once, so the name and the snapshot date state the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<platform::Window *> windows = windowsToSnapshot();
    if (windows.isEmpty())
        return nullptr;
    // Must come before the new browser is made and shown, or its own window could appear in the
    // picture.
    const QImage picture = pictureOfWindows(windows);

    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    platform::Error error;
    auto *browser = qobject_cast<TLBrowserDocument *>(
        documents ? documents->makeUntitledDocumentOfType(TLOpenTypes::browserType, &error) : nullptr);
    if (!browser)
        return nullptr;
    documents->addDocument(browser);
    browser->makeWindowControllers();
    auto *controller = qobject_cast<TLBrowserController *>(browser->windowControllers().value(0));
    if (!controller) {
        // The document has already been added to the document controller, so it is closed here and
        // not merely dropped.
        browser->close();
        return nullptr;
    }
    (void)controller->window();
    // The order and the items are what the new browser is made of, not steps to undo; it has
    // unsaved changes.
    browser->setUndoEnabled(false);
    controller->arrangement()->setSortCriterion(-1);
    controller->arrangement()->setSortAscending(true);
    // The place in the list becomes the item's position, so the frontmost window goes in at 0.
    for (qsizetype position = 0; position < windows.size(); ++position)
        controller->dragAndDrop()->insertItemForDocumentWindow(windows.at(position), qint32(position));
    // Counts the items the browser really holds, which need not equal the number of windows
    // offered to it.
    browser->setSuggestedName(suggestedName(now, controller->arrangedItems().size()));
    const QByteArray data =
        thumbnailData(picture, TLPreferences::floatForKey(QStringLiteral("ThumbnailQuality")));
    if (!data.isEmpty())
        browser->setThumbnail(TLThumbnail::thumbnailWithData(data));
    browser->setSnapshotDate(now);
    // Undo comes back only after the last of the filling, so the person's later edits can be
    // undone but the filling cannot.
    browser->setUndoEnabled(true);
    browser->updateChangeCount(platform::Document::ChangeDone);
    browser->showWindows();
    return browser;
}
