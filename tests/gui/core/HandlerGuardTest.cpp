/*
 * Checks that an exception thrown by a slot does not leave CallHandler: it goes to the reporter
 * set through SetErrorReporter or, when that is empty, to the Qt log as one message.
 * FailingHandler supplies the exception, and ReporterScope swaps the reporter for one test, so
 * neither test leaves its own to the next.
 */
#include "ui/core/Exceptions.h"
#include "ui/core/TNotifyEvent.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class FailingHandler : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void Fail(TObject *)
    {
        ++calls;
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
    }
};

// Global because qInstallMessageHandler takes a plain function pointer, which cannot capture a
// local list.
QStringList logged;

void RecordLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
}

// Installs `reporter` for the test's duration, then puts the previous one back.
class ReporterScope
{
public:
    explicit ReporterScope(ErrorReporter reporter)
        : previous_(SetErrorReporter(std::move(reporter)))
    {}
    ~ReporterScope() { SetErrorReporter(std::move(previous_)); }

private:
    ErrorReporter previous_;
};

} // namespace

TEST(HandlerGuard, PassesAHandlersErrorToTheInstalledReporterAndReturns)
{
    FailingHandler handler;
    QStringList reported;
    // Declared after `reported`, so the previous reporter is back before the list that the lambda
    // refers to is destroyed.
    ReporterScope scope(
        [&](std::exception_ptr error) { reported.append(MessageOf(std::move(error))); });

    CallHandler(TNotifyEvent::Find(&handler, QStringLiteral("Fail")), nullptr);
    CallHandler(TNotifyEvent::Find(&handler, QStringLiteral("Fail")), nullptr);

    EXPECT_EQ(handler.calls, 2);
    EXPECT_EQ(reported, QStringList({QStringLiteral("Not enough timers available"),
                                     QStringLiteral("Not enough timers available")}));
}

TEST(HandlerGuard, WithoutAReporterWritesTheErrorToTheLog)
{
    FailingHandler handler;
    ReporterScope scope({});
    logged.clear();
    const QtMessageHandler previousLog = qInstallMessageHandler(RecordLog);

    CallHandler(TNotifyEvent::Find(&handler, QStringLiteral("Fail")), nullptr);

    // Put back before the checks, so that no later message lands in `logged`.
    qInstallMessageHandler(previousLog);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(logged, QStringList({QStringLiteral("Not enough timers available")}));
}

#include "HandlerGuardTest.moc"
