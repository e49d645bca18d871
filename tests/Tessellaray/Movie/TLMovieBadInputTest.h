#pragma once

#include <QObject>
#include <QTemporaryDir>

// Bad movie files opened as the program opens movies (the document, then its window), each in
// a child process of the test with a time limit: every one must end with the document's error
// or a window (with a picture, or audio only), never a crash or a hang.
class TLMovieBadInputTest : public QObject
{
    Q_OBJECT

public:
    // The child's side: opens the file and prints "video", "audio-only" or "refused <code>".
    // Runs under a platform::Application.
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
