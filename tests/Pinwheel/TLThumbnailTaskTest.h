/*
 * Declares the thumbnail task tests, whose order matters: later rows use files from earlier tests.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLThumbnailTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void imageResults_data();
    void imageResults();
    void orientationIsReportedNotApplied();
    void crops_data();
    void crops();
    void movieResults_data();
    void movieResults();
    void unreadableItemsComeBackUnchanged_data();
    void unreadableItemsComeBackUnchanged();
    void sizesOutsideTheLimitMakeNoThumbnail_data();
    void sizesOutsideTheLimitMakeNoThumbnail();
    void replyKeepsTheRequest();
    void aFileMetAgainIsNotDecodedAgain_data();
    void aFileMetAgainIsNotDecodedAgain();

private:
    QString write(const QString &name, const QByteArray &bytes);
    /* Shared by all the tests and made the current folder; it is removed when this object is
       destroyed. */
    QTemporaryDir m_folder;
};
