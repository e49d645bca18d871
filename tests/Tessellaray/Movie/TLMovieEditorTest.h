#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieDocument;

class TLMovieEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void withoutADocumentNothingHappens();
    void editsPlaceSelectionAndPlayheadAndUndoRestoresThem_data();
    void editsPlaceSelectionAndPlayheadAndUndoRestoresThem();

private:
    // A document of a movie of that many seconds, without a window; closed after the test
    // function.
    TLMovieDocument *openDocument(const QString &name, double seconds);

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
};
