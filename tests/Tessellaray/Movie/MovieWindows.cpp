/*
 * Makes movies in a test's folder and opens them as documents with windows. open makes the file if
 * needed and passes it to openFile, which loads a document and remembers it until the destructor
 * closes it. chaptersMovie only makes a file; the caller opens it.
 */
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include "Platform/Errors/Error.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "tests/Support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tl::test {

MovieWindows::~MovieWindows()
{
    // The list holds plain pointers and nothing is taken out of it, so a document that a test
    // closes itself would get a second close() here.
    for (TLMovieDocument *document : m_documents)
        document->close();
}

TLMovieController *MovieWindows::open(const QString &name, int width, int height, double seconds, bool sound,
                                      const QString &rate)
{
    const QString path = QDir(m_folder).filePath(name);
    // Only the name decides whether a movie is made: a second call with the same name but another
    // size or rate opens the first movie.
    if (!QFileInfo::exists(path) && !makeTestMovie(path, width, height, rate, seconds, sound))
        return nullptr;
    return openFile(path);
}

TLMovieController *MovieWindows::openFile(const QString &path, TLMovieController *controller)
{
    auto *document = new TLMovieDocument;
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
        delete document;
        // A controller passed in belongs to this call even when the open fails, so the caller must
        // not touch it after a null result.
        delete controller;
        return nullptr;
    }
    m_documents.append(document);
    if (controller)
        document->addWindowController(controller);
    else
        document->makeWindowControllers();
    return qobject_cast<TLMovieController *>(document->windowControllers().value(0));
}

QString MovieWindows::chaptersMovie()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("chapters.mp4"));
    if (QFileInfo::exists(path))
        return path;
    const QString chaptersFile = QDir(m_folder).filePath(QStringLiteral("chapters.txt"));
    QFile chapters(chaptersFile);
    if (!chapters.open(QIODevice::WriteOnly))
        return {};
    chapters.write(";FFMETADATA1\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1600\ntitle=Red\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1600\nEND=3200\ntitle=Green\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3200\nEND=4000\ntitle=Blue\n");
    chapters.close();
    // The three colours are inputs 0 to 2 and the chapter file is input 3, which -map_chapters
    // names; an input added before it would shift that number. At 25 frames a second, 1.6 s is 40
    // whole frames.
    const QStringList arguments{
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("color=c=red:size=320x180:rate=25:duration=1.6"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("color=c=lime:size=320x180:rate=25:duration=1.6"), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:size=320x180:rate=25:duration=0.8"),
        QStringLiteral("-i"), chaptersFile, QStringLiteral("-filter_complex"),
        QStringLiteral("[0][1][2]concat=n=3:v=1:a=0"), QStringLiteral("-map_chapters"), QStringLiteral("3"),
        QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    return makeMovie(path, arguments) ? path : QString();
}

} // namespace tl::test
