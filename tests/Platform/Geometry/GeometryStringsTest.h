/*
 * Declares tests for writing and reading geometry text; three of them run once per data row.
 */
#pragma once

#include <QObject>

class GeometryStringsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTextForms_data();
    void writesTextForms();
    void writesPointAndSizeForms();
    void readsBackExactly_data();
    void readsBackExactly();
    void readsLeniently_data();
    void readsLeniently();
};
