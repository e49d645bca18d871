/*
 * Swaps the handler for broken preconditions: one fails the running test, the other collects
 * messages and puts its predecessor back.
 */
#include "tests/Support/PreconditionFailures.h"

#include <QTest>

namespace tl::test {

void failOnBrokenPreconditions()
{
    platform::Precondition::setFailureHandler([](const QString &message) {
        QTest::qFail(qPrintable(QStringLiteral("broken precondition: ") + message), __FILE__, __LINE__);
    });
}

ExpectedPreconditionFailures::ExpectedPreconditionFailures()
{
    m_previous = platform::Precondition::setFailureHandler([this](const QString &message) {
        // Keeps a failure on another thread apart from messages() copying the list.
        QMutexLocker locker(&m_lock);
        m_messages.append(message);
    });
}

ExpectedPreconditionFailures::~ExpectedPreconditionFailures()
{
    // The collecting handler holds this, so it must go before the members do.
    platform::Precondition::setFailureHandler(std::move(m_previous));
}

QStringList ExpectedPreconditionFailures::messages() const
{
    QMutexLocker locker(&m_lock);
    return m_messages;
}

} // namespace tl::test
