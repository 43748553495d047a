// A reference to a handler method of a form, bound by name from the form
// description: the receiving object and the index of the method in its
// meta-object. Calling it runs the handler with the sender.
#pragma once

#include "ui/TObject.h"

#include <QMetaType>
#include <QPointer>

struct TNotifyEvent
{
    QPointer<QObject> Receiver;
    int MethodIndex = -1;

    bool Assigned() const { return Receiver && MethodIndex >= 0; }
    // Runs the handler. Errors it raises propagate to the caller.
    void operator()(TObject *Sender) const;

    // The handler `name(TObject*)` of `receiver`, or an unassigned event.
    static TNotifyEvent Find(QObject *receiver, const QString &name);
};

Q_DECLARE_METATYPE(TNotifyEvent)
