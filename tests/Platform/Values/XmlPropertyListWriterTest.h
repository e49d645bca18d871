/*
 * Qt Test class whose private slots run as tests; each _data slot feeds rows to its namesake.
 */
#pragma once

#include <QObject>

class XmlPropertyListWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheUsualLayout();
    void writesRealsInShortestForm_data();
    void writesRealsInShortestForm();
    void refusesWhatXmlCannotCarry_data();
    void refusesWhatXmlCannotCarry();
};
