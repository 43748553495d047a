/*
 * Turns the outcome of a finished decoding into a picture or a reason, testing the budget first
 * because an over-budget outcome may be undecoded with no error text.
 */
#include "ui/picture/StreamOutcome.h"

#include "ui/picture/PictureBudget.h"

QImage ConcludeStream(StreamOutcome &&outcome, const QString &kind, QString *reason)
{
    if (outcome.overBudget) {
        *reason = PictureBudget::ExceededReason();
        return {};
    }
    if (!outcome.decoded) {
        *reason = kind + QStringLiteral(": ") + outcome.error;
        if (!outcome.warnings.isEmpty())
            *reason += QStringLiteral(" (%1)").arg(outcome.warnings.join(QStringLiteral("; ")));
        return {};
    }
    return std::move(outcome.image);
}
