#pragma once

#include <QList>
#include <QString>

class TLMovieController;
class TLMovieDocument;

namespace tl::test {

// Movie windows of movies that ffmpeg makes in a folder; the documents close when this goes.
class MovieWindows
{
public:
    explicit MovieWindows(const QString &folder) : m_folder(folder) {}
    ~MovieWindows();
    MovieWindows(const MovieWindows &) = delete;
    MovieWindows &operator=(const MovieWindows &) = delete;

    // A window of a generated movie of that size, length and frame rate (made once per name).
    TLMovieController *open(const QString &name, int width, int height, double seconds, bool sound,
                            const QString &rate = QStringLiteral("25"));
    // A window of the file; the controller given (made by the test) or the document's own.
    TLMovieController *openFile(const QString &path, TLMovieController *controller = nullptr);
    // 4 s of 320 x 180 pictures with chapters "Red", "Green" and "Blue" at 0, 1.6 and 3.2 s (on frames),
    // each chapter its own colour.
    QString chaptersMovie();

private:
    QString m_folder;
    QList<TLMovieDocument *> m_documents;
};

} // namespace tl::test
