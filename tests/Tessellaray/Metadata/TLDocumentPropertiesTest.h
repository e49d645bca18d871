/*
 * Qt Test finds these private slots by name, and sections_data() supplies the rows for sections().
 */
#pragma once

#include <QObject>

class TLDocumentPropertiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cameraJpeg();
    void sections_data();
    void sections();
};
