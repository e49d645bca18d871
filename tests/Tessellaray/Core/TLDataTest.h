#pragma once

#include <QObject>

class TLDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gzipRoundTrip_data();
    void gzipRoundTrip();
    void decompressesZlibStreams();
    void refusesWhatIsNotACompleteStream_data();
    void refusesWhatIsNotACompleteStream();
};
