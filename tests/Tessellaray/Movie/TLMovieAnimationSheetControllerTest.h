#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieController;
class TLMovieDocument;
class TLVideoFrameGrabber;

class TLMovieAnimationSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void requestSamplesTheSelection_data();
    void requestSamplesTheSelection();
    void delayAndSizeAreAtLeastOne();
    void makesALoopingGIFOfTheSelectionAndSavesIt();
    void fewerFramesThanAskedForFail();
    void endingTheSheetCancelsTheRequestInFlight();
    void tooLongASelectionIsRefused();

private:
    TLMovieController *openWindow(const QString &name, int width, int height, const QString &rate, double seconds);

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
    TLVideoFrameGrabber *m_grabber = nullptr; // a child
};
