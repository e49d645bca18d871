#pragma once

#include <QObject>
#include <QTemporaryDir>

class MovieFrameReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsTheFrameOfEachTime_data();
    void readsTheFrameOfEachTime();
    void goesOnAfterOtherReadersMovedTheFile();
    void stopsWhenItsCheckSaysSo();

private:
    QTemporaryDir m_folder;
    QString m_counter;    // 4 s at 10 frames a second, key frames every second, B-frames
    QString m_counterMkv; // the same pictures in Matroska, indexed by showing time
    QString m_other;      // 2 s of another size
};
