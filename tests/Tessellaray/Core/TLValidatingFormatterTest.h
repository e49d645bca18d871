/*
 * Declares the formatter tests together with the default locale that initTestCase saves and
 * cleanupTestCase puts back after the last test.
 */
#pragma once

#include <QLocale>
#include <QObject>

class TLValidatingFormatterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsObjects_data();
    void readsObjects();
    void writesObjects_data();
    void writesObjects();
    void followsTheUserLocale();
    void asksTheDelegateWithItsContext();
    void refusesEditsWithoutDelegate();

private:
    QLocale m_savedLocale;
};
