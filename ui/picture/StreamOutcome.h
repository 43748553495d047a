// What decoding an embedded PNG or JPEG stream comes to, kept outside the
// frame that the library's errors jump back from.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

struct StreamOutcome
{
    QString error{};
    QStringList warnings{};
    bool overBudget = false;
    bool decoded = false;
    QImage image{};
};

// The decoded picture, or a null image and the reason: the budget's, or the
// library's error after `kind` ("PNG stream"), followed by its warnings.
QImage ConcludeStream(StreamOutcome &&outcome, const QString &kind, QString *reason);
