/*
 * Declares the Qt Test slots; each _data() slot supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class TLCrashReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void body_data();
    void body();
    void stringBetweenTags_data();
    void stringBetweenTags();
    void reportURL_data();
    void reportURL();
    void versionsAndPhrases();
};
