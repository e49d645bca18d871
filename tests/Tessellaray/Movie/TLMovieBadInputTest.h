#pragma once

#include <QObject>
#include <QTemporaryDir>

// Bad movie files opened as the program opens movies, each in a child process of the test
// with a time limit: every one must end with an error or an open movie, never a crash or a
// hang.
class TLMovieBadInputTest : public QObject
{
    Q_OBJECT

public:
    // The child's side: opens the file and prints "video", "audio-only" or "refused <code>".
    static int openInChild(const QString &path);

private Q_SLOTS:
    void initTestCase();
    void namedCases_data();
    void namedCases();
    void mutatedMovies_data();
    void mutatedMovies();

private:
    QTemporaryDir m_dir;
    QString m_sample;
};
