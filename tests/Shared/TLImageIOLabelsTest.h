/*
 * The translator is kept as a member because it has to outlive every row.
 */
#pragma once

#include <QObject>

class QTranslator;

class TLImageIOLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void localizedImageIOString_data();
    void localizedImageIOString();

private:
    QTranslator *m_translator = nullptr;
};
