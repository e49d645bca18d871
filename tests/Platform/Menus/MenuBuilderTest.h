/*
 * Declares the menu tests for building, wrong types and validation.
 */
#pragma once

#include <QObject>

class MenuBuilderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsItemsSubmenusAndShortcuts();
    void toleratesWrongTypes();
    void validationFollowsTheResponderChain();
};
