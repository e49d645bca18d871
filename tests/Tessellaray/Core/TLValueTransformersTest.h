/*
 * Declares two table-driven tests that run between initTestCase and cleanupTestCase, which share
 * the saved default locale.
 */
#pragma once

#include <QLocale>
#include <QObject>

class TLValueTransformersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void registersAllUnderTheirClassNames_data();
    void registersAllUnderTheirClassNames();
    void transformations_data();
    void transformations();

private:
    QLocale m_savedLocale;
};
