/*
 * Declares the Qt Test slots, with dictionaryContainsObject_data supplying the rows for
 * dictionaryContainsObject.
 */
#pragma once

#include <QObject>

class TLDictionaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dictionaryContainsObject_data();
    void dictionaryContainsObject();
};
