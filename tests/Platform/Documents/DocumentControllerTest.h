/*
 * The Qt Test runner calls the private slots by introspection, with init() and cleanup() around
 * each test function and each data row, and a _data() slot supplies the rows for its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

namespace platform {
class DocumentController;
}

class DocumentControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typesGoToTheirClasses_data();
    void typesGoToTheirClasses();
    void openingAnOpenFileBringsItsDocument();
    void openCommandOpensChosenFilesAndReportsFailures();
    void reviewBeforeQuittingAsksAboutEditedDocuments_data();
    void reviewBeforeQuittingAsksAboutEditedDocuments();
    void reviewAsksFrontWindowFirst();

private:
    QTemporaryDir *m_folder = nullptr;
    platform::DocumentController *m_controller = nullptr;
};
