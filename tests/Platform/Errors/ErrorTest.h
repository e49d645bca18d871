/*
 * Declares the test cases for error texts and nested errors.
 */
#pragma once

#include <QObject>

class ErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsComeFromUserInfoThenDomainProvider();
    void underlyingErrorTravelsInUserInfo();
};
