/*
 * Declares the transformer registry tests, one slot per behaviour.
 */
#pragma once

#include <QObject>

class ValueTransformerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersReplacesAndRemovesByName();
    void transformerWithoutReverseGivesNoValue();
    void registryIsSafeAcrossThreads();
};
