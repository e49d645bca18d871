/*
 * Drives the edit commands of the movie window through its view and checks what they do to the
 * asset, player, clipboard and undo stack. Tests open real documents with openWindow, set a
 * selection or time on the player, then run an action by name; cut and copy fill the system
 * clipboard, from which paste reads, possibly in another window. An asset is a list of segments
 * pointing into source files, so most results can be compared exactly. Only the saved file is
 * judged by its pictures. Because the clipboard and the open documents outlive a single test,
 * cleanup clears both after each one.
 */
#include "tests/Tessellaray/Movie/TLMovieViewEditingTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "tests/Support/TestMovies.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;
using platform::MovieSegment;

namespace {

// Rounds to the nearest 600th because a product such as 1.98 * 600 may fall just short of 1188 in
// floating point, and cutting off the fraction would then be one unit out.
MediaTime secs(double seconds)
{
    return MediaTime{qint64(std::llround(seconds * 600)), 600, 0};
}

// The second argument is a length, not an end: range(1, 2) runs from 1 s to 3 s.
MediaTimeRange range(double start, double duration)
{
    return MediaTimeRange{secs(start), secs(duration)};
}

// The source is an index into the asset's sourcePaths, and the start is counted in that source
// file, not in the edited movie.
MovieSegment segment(int source, double start, double duration)
{
    return MovieSegment{source, secs(start), secs(duration)};
}

// Runs the action directly, without asking validateMenuItem first, so a test can also perform a
// command whose menu item is disabled.
bool perform(TLMovieView *view, const QString &action)
{
    return view->performAction(action, nullptr);
}

// Asks the view through a throwaway menu item, since validation goes by the item's action.
bool enabled(TLMovieView *view, const QString &action)
{
    platform::MenuItem item(QString(), action);
    return view->validateMenuItem(&item);
}

// Mean difference per channel of two pictures of the same size, 0 to 255.
double difference(const QImage &a, const QImage &b)
{
    // Answers with the largest possible difference, so a missing picture fails a closeness check
    // instead of passing it. A null second picture is caught by its size.
    if (a.isNull() || a.size() != b.size())
        return 255;
    // Both become 32-bit pixels so that the loops can read each scan line as an array of QRgb.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column]))
                   + std::abs(qBlue(p[column]) - qBlue(q[column]));
    }
    // Three channels per pixel: pictures that differ by 30 in red alone, everywhere, give 10.
    return sum / (3.0 * x.width() * x.height());
}

// Asks for 160 by 120, the size of the generated movies, so frames from different movies can be
// compared pixel by pixel.
QImage frameOf(const MovieAsset &movie, double seconds)
{
    return movie.frameImage(secs(seconds), platform::Size{160, 120}).toImage();
}

} // namespace

void TLMovieViewEditingTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Both calls come before the first window is opened. The output setting is static, so it holds
    // for each document the tests open.
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
}

// Qt Test calls this after each test function, including one that failed and returned early, so
// windows do not stay open into the next test. A movie left on the clipboard would enable paste
// there.
void TLMovieViewEditingTest::cleanup()
{
    for (TLMovieDocument *document : m_documents)
        document->close();
    m_documents.clear();
    QGuiApplication::clipboard()->clear();
}

// The filter turns the hue by 30 degrees a second. Over 10 s that is 300 degrees, less than a full
// turn, so no two moments share a hue and a frame from the wrong time can be told apart.
QString TLMovieViewEditingTest::patternMovie()
{
    const QString path = m_folder.filePath(QStringLiteral("pattern.mp4"));
    if (!QFileInfo::exists(path))
        tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 10, false,
                                {QStringLiteral("-vf"), QStringLiteral("hue=h=t*30")});
    return path;
}

// A plain red picture whose hue turns by 80 degrees a second, 320 over its 4 s, so again no hue
// comes round twice. Being one flat colour, its frames are also easy to tell from the pattern
// movie's.
QString TLMovieViewEditingTest::colourMovie()
{
    const QString path = m_folder.filePath(QStringLiteral("colour.mp4"));
    if (!QFileInfo::exists(path))
        tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=c=red:size=160x120:rate=25:duration=4"), QStringLiteral("-vf"),
                                   QStringLiteral("hue=h=t*80"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    return path;
}

// An empty path gives an untitled document without loading anything. Returns null when the file
// cannot be read, so callers check the result before using it.
TLMovieController *TLMovieViewEditingTest::openWindow(const QString &path)
{
    auto *document = new TLMovieDocument;
    if (!path.isEmpty()) {
        platform::Error error;
        if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
            // Not yet in m_documents, so cleanup would not reach it and it has to be deleted here.
            delete document;
            return nullptr;
        }
    }
    m_documents.append(document);
    document->makeWindowControllers();
    return qobject_cast<TLMovieController *>(document->windowControllers().value(0));
}

void TLMovieViewEditingTest::cutAndPasteBetweenWindowsUndoAndRedoExactly()
{
    TLMovieController *first = openWindow(patternMovie());
    TLMovieController *second = openWindow(colourMovie());
    QVERIFY(first && second);
    TLMovieView *from = first->view();
    TLMovieView *to = second->view();
    // Copies, not references: the edits below change the controllers' assets, and undo is compared
    // with these.
    const MovieAsset firstBefore = *first->asset();
    const MovieAsset secondBefore = *second->asset();
    int edits = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(this, TLMovieWasEdited, from,
                                                               [&edits](const platform::Notification &) { ++edits; });

    // Cut 1-3 s out of the 10 s pattern.
    first->movie()->setSelection(range(1, 2));
    QVERIFY(enabled(from, TLMovieAction::cut));
    QVERIFY(perform(from, TLMovieAction::cut));
    QCOMPARE(edits, 1);
    QCOMPARE(first->asset()->duration().seconds(), 8.0);
    // What is left is 0-1 s and 3-10 s of the source, 1 + 7 = 8 s. The cut only changes the list
    // of segments; the source file stays whole.
    QCOMPARE(first->asset()->segments(), (QList<MovieSegment>{segment(0, 0, 1), segment(0, 3, 7)}));
    QCOMPARE(first->movie()->duration().seconds(), 8.0);
    QCOMPARE(first->movie()->selection(), range(0, 0));
    // The playhead lands where the cut was made, while the selection is emptied to 0.
    QCOMPARE(first->movie()->currentTime(), secs(1));
    // The edit is one undo step, closed when the event loop runs again.
    QTRY_VERIFY(first->movieDocument()->isDocumentEdited());
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard->hasFormat(TLMovieFormatRepresentation));
    // Beside the movie itself the clipboard carries the name of the file it came from, without its
    // suffix.
    QCOMPARE(clipboard->text(), QStringLiteral("pattern"));

    // Paste the two seconds at 2 s of the 4 s colour movie.
    second->movie()->setCurrentTime(secs(2));
    QVERIFY(enabled(to, TLMovieAction::paste));
    QVERIFY(perform(to, TLMovieAction::paste));
    const MovieAsset pasted = *second->asset();
    QCOMPARE(pasted.duration().seconds(), 6.0);
    QCOMPARE(pasted.sourcePaths(), (QStringList{colourMovie(), patternMovie()}));
    // The colour movie is split at 2 s and the pattern's 1-3 s goes between the halves: 2 + 2 + 2
    // = 6 s. Source 1 is the pattern, appended to the paths by the paste.
    QCOMPARE(pasted.segments(), (QList<MovieSegment>{segment(0, 0, 2), segment(1, 1, 2), segment(0, 2, 2)}));
    QCOMPARE(second->movie()->selection(), range(2, 2));
    // The pasted stretch is selected and the playhead goes to its end, 2 + 2 = 4 s.
    QCOMPARE(second->movie()->currentTime(), secs(4));
    QCOMPARE(second->movie()->duration().seconds(), 6.0);

    // Each window undoes its own edit, step by step, back to what it was.
    platform::UndoManager *secondUndo = second->movieDocument()->undoManager();
    QCOMPARE(secondUndo->undoMenuItemTitle(), QStringLiteral("Undo Paste Movie"));
    secondUndo->undo();
    QCOMPARE(second->asset()->segments(), secondBefore.segments());
    QCOMPARE(second->asset()->duration(), secondBefore.duration());
    // Undo restores the selection and the time from before the paste as well as the segments, and
    // redo brings back those from after it.
    QCOMPARE(second->movie()->selection(), range(0, 0));
    QCOMPARE(second->movie()->currentTime(), secs(2));
    secondUndo->redo();
    QCOMPARE(second->asset()->segments(), pasted.segments());
    QCOMPARE(second->movie()->selection(), range(2, 2));
    QCOMPARE(second->movie()->currentTime(), secs(4));

    platform::UndoManager *firstUndo = first->movieDocument()->undoManager();
    QCOMPARE(firstUndo->undoMenuItemTitle(), QStringLiteral("Undo Cut Movie"));
    firstUndo->undo();
    QCOMPARE(edits, 2); // undoing lays the window out again like the edit
    QCOMPARE(first->asset()->segments(), firstBefore.segments());
    QVERIFY(first->asset()->isWholeFile());
    QCOMPARE(first->movie()->selection(), range(1, 2));
    // The playhead returns to 3 s, the end of the restored selection, not to the 1 s where the cut
    // had left it.
    QCOMPARE(first->movie()->currentTime(), secs(3));
    QVERIFY(!first->movieDocument()->isDocumentEdited());
    // The second undo window is untouched by the first's.
    QCOMPARE(second->asset()->segments(), pasted.segments());
    // The handler counts into a local variable, so it has to be gone before this function returns.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLMovieViewEditingTest::copyWithoutSelectionLeavesOnlyAPicture()
{
    TLMovieController *controller = openWindow(patternMovie());
    QVERIFY(controller);
    TLMovieView *view = controller->view();
    // Puts an older movie and name on the clipboard first, so the checks below can show that copy
    // replaces the whole content rather than adding a picture to it. The clipboard takes ownership
    // of the object.
    auto *stale = new QMimeData;
    stale->setData(TLMovieFormatRepresentation, QByteArrayLiteral("old"));
    stale->setText(QStringLiteral("old"));
    QGuiApplication::clipboard()->setMimeData(stale);
    // The data is only the word "old", yet paste is offered: validation goes by the format being
    // there, not by its content.
    QVERIFY(enabled(view, TLMovieAction::paste));
    QVERIFY(!enabled(view, TLMovieAction::cut));
    QVERIFY(!enabled(view, TLMovieAction::trim));
    // Replace needs a selection too; a movie on the clipboard is not enough.
    QVERIFY(!enabled(view, TLMovieAction::replace));

    controller->movie()->setCurrentTime(secs(2));
    QVERIFY(enabled(view, TLMovieAction::copy));
    QVERIFY(perform(view, TLMovieAction::copy));
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!clipboard->hasFormat(TLMovieFormatRepresentation));
    QVERIFY(!clipboard->hasText());
    const QImage picture =
        platform::ImageSource::fromData(clipboard->data(QStringLiteral("image/tiff"))).image(0).toImage();
    QCOMPARE(picture.size(), QSize(160, 120));
    // A small difference is allowed instead of demanding equal pixels. The comparison frame is
    // taken at 2 s, the time set before copying.
    QVERIFY(difference(picture, frameOf(*controller->asset(), 2)) < 4);
    QVERIFY(!enabled(view, TLMovieAction::paste));
    QVERIFY(!enabled(view, TLMovieAction::replace));
    // Nothing on the clipboard to paste: the movie stays as it was, and the window still hears
    // of the command.
    int edits = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(this, TLMovieWasEdited, view,
                                                               [&edits](const platform::Notification &) { ++edits; });
    // The item is disabled at this point, but perform skips validation and so reaches the command
    // itself.
    QVERIFY(perform(view, TLMovieAction::paste));
    QCOMPARE(edits, 1);
    QVERIFY(controller->asset()->isWholeFile());
    // A paste that changed nothing must not leave an undo step behind.
    QVERIFY(!controller->movieDocument()->undoManager()->canUndo());
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLMovieViewEditingTest::cuttingEverythingLeavesAMovieWithoutLength()
{
    TLMovieController *controller = openWindow(colourMovie());
    QVERIFY(controller);
    TLMovieView *view = controller->view();
    QVERIFY(perform(view, TLMovieAction::selectAll));
    QCOMPARE(controller->movie()->selection().duration.seconds(), 4.0);
    QVERIFY(perform(view, TLMovieAction::cut));
    // All 4 s were selected, so no segment with any length remains. The layer is hidden, and copy
    // and select all have nothing to work on, while paste stays available because the cut filled
    // the clipboard.
    QVERIFY(!controller->asset()->hasDuration());
    QVERIFY(view->movieLayerHidden());
    QVERIFY(!controller->hasDuration());
    QVERIFY(!enabled(view, TLMovieAction::copy));
    QVERIFY(!enabled(view, TLMovieAction::selectAll));
    QVERIFY(enabled(view, TLMovieAction::paste));
    // Pasting it back gives the movie again, playing.
    QVERIFY(perform(view, TLMovieAction::paste));
    QCOMPARE(controller->asset()->duration().seconds(), 4.0);
    QVERIFY(controller->movie()->isOpen());
    QVERIFY(!view->movieLayerHidden());
    // As with any paste here, the inserted stretch ends up selected, which this time is the whole
    // movie.
    QCOMPARE(controller->movie()->selection(), range(0, 4));
}

void TLMovieViewEditingTest::pasteIntoAnUntitledMovieThenSave()
{
    TLMovieController *untitled = openWindow(QString());
    QVERIFY(untitled);
    QVERIFY(!untitled->asset()->hasDuration());
    QVERIFY(!enabled(untitled->view(), TLMovieAction::copy));
    TLMovieController *source = openWindow(colourMovie());
    QVERIFY(source);
    source->movie()->setSelection(range(1, 2));
    // The copied part is 1-3 s, so the untitled movie must come out 2 s long rather than 4.
    QVERIFY(perform(source->view(), TLMovieAction::copy));

    QVERIFY(perform(untitled->view(), TLMovieAction::paste));
    QCOMPARE(untitled->asset()->duration().seconds(), 2.0);
    QVERIFY(untitled->movie()->isOpen());
    QCOMPARE(untitled->movie()->duration().seconds(), 2.0);
    QVERIFY(untitled->hasVideo());
    // The window takes the pasted picture's size.
    QCOMPARE(untitled->contentSize(), (platform::Size{160, 120}));

    // Copying from the untitled window gives the movie but no name.
    QVERIFY(perform(untitled->view(), TLMovieAction::selectAll));
    QVERIFY(perform(untitled->view(), TLMovieAction::copy));
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard->hasFormat(TLMovieFormatRepresentation));
    QVERIFY(!clipboard->hasText());
    QVERIFY(clipboard->hasFormat(QStringLiteral("image/tiff")));
}

void TLMovieViewEditingTest::aSavedEditPlaysTheRightFramesAtTheCuts()
{
    TLMovieController *from = openWindow(patternMovie());
    TLMovieController *to = openWindow(colourMovie());
    QVERIFY(from && to);
    from->movie()->setSelection(range(1, 2));
    QVERIFY(perform(from->view(), TLMovieAction::copy));
    // Gives colour 0-2 s, pattern 1-3 s, then colour 2-4 s, with cuts at 2 s and 4 s of the
    // result.
    to->movie()->setCurrentTime(secs(2));
    QVERIFY(perform(to->view(), TLMovieAction::paste));

    const QString target = m_folder.filePath(QStringLiteral("pasted.mov"));
    platform::Error error;
    QVERIFY2(to->movieDocument()->saveToURL(QUrl::fromLocalFile(target), QStringLiteral("mov"),
                                            platform::Document::SaveToOperation, &error),
             qPrintable(error.localizedDescription()));
    const MovieAsset saved = MovieAsset::open(target);
    QVERIFY(!saved.isNull());
    // The length of the written file is given a margin of 0.1 s, unlike the edit in memory, whose
    // length is compared exactly.
    QVERIFY2(std::fabs(saved.duration().seconds() - 6.0) < 0.1, qPrintable(QString::number(saved.duration().seconds())));
    // Opens the file a second time through the player, so that it is known to play and not only to
    // be readable as an asset.
    platform::MoviePlayer player(platform::MoviePlayer::Output::None);
    QVERIFY(player.open(target));
    QVERIFY(std::fabs(player.duration().seconds() - 6.0) < 0.1);

    const MovieAsset pattern = MovieAsset::open(patternMovie());
    const MovieAsset colour = MovieAsset::open(colourMovie());
    struct Cut
    {
        // Samples lie 0.02 s from a cut. At 25 frames a second a frame lasts 0.04 s, so that is
        // the middle of a frame and not its edge, where rounding could pick the neighbour.
        double savedAt;
        const MovieAsset *source;
        // The same moment in the source's own time. At 2.02 s the paste has run for 0.02 s and it
        // began at 1 s of the pattern, so the frame is the pattern's at 1.02 s.
        double sourceAt;
        const MovieAsset *other; // what would show there had the cut gone wrong
        double otherAt;
    };
    // Either side of each cut: the last frame before it and the first after it.
    const Cut cuts[] = {{1.98, &colour, 1.98, &pattern, 0.98},  {2.02, &pattern, 1.02, &colour, 2.02},
                        {3.98, &pattern, 2.98, &colour, 3.98}, {4.02, &colour, 2.02, &pattern, 3.02},
                        {5.9, &colour, 3.9, &pattern, 3.9}};
    for (const Cut &cut : cuts) {
        const QImage shown = frameOf(saved, cut.savedAt);
        const double right = difference(shown, frameOf(*cut.source, cut.sourceAt));
        const double wrong = difference(shown, frameOf(*cut.other, cut.otherAt));
        // Being close to the right frame is not enough, since two similar sources would both pass.
        // The wrong frame must be clearly further off: with a right difference of 2 it has to
        // exceed 4 * 2 + 10 = 18.
        QVERIFY2(right < 6 && wrong > 4 * right + 10,
                 qPrintable(QStringLiteral("at %1 s: %2 from the right frame, %3 from the wrong one")
                                .arg(cut.savedAt)
                                .arg(right)
                                .arg(wrong)));
    }
}
