#pragma once

#include "Platform/Errors/Precondition.h"

#include <QMutex>
#include <QStringList>

namespace tl::test {

// Makes every broken precondition (platform::Precondition) fail the running test. The test
// main does this before any test runs.
void failOnBrokenPreconditions();

// While one lives, broken preconditions are collected instead of failing the test: for tests
// of the refusal itself.
class ExpectedPreconditionFailures
{
public:
    ExpectedPreconditionFailures();
    ~ExpectedPreconditionFailures();
    ExpectedPreconditionFailures(const ExpectedPreconditionFailures &) = delete;
    ExpectedPreconditionFailures &operator=(const ExpectedPreconditionFailures &) = delete;

    QStringList messages() const;

private:
    platform::Precondition::FailureHandler m_previous;
    mutable QMutex m_lock;
    QStringList m_messages;
};

} // namespace tl::test
