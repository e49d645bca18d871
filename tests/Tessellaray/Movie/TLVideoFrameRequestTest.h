#pragma once

#include <QObject>
#include <QTemporaryDir>

// One owner's standing frame request, against the real video-frame service.
class TLVideoFrameRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void evenlySpacedFramesSpanTheDuration_data();
    void evenlySpacedFramesSpanTheDuration();
    void aNewRequestReplacesTheOneBefore();
    void aRefusedMovieLeavesNoRequest();

private:
    QTemporaryDir m_folder;
    QString m_movie;
};
