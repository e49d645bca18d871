#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieController;
class TLMovieDocument;

class TLMovieViewEditingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cutAndPasteBetweenWindowsUndoAndRedoExactly();
    void copyWithoutSelectionLeavesOnlyAPicture();
    void cuttingEverythingLeavesAMovieWithoutLength();
    void pasteIntoAnUntitledMovieThenSave();
    void aSavedEditPlaysTheRightFramesAtTheCuts();

private:
    // A movie window of the file; the document closes after the test function.
    TLMovieController *openWindow(const QString &path);
    // 10 s of the test pattern whose colours turn with time, 160 x 120 at 25 frames a second.
    QString patternMovie();
    // 4 s of one colour turning through the hues, 160 x 120 at 25 frames a second.
    QString colourMovie();

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
};
