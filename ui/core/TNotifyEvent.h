// A reference to a handler method of a form, bound by name from the form
// description: the receiving object and the index of the method in its
// meta-object. Calling it runs the handler with the sender.
//
// Components run their handlers through CallHandler, the guard that passes an
// error a handler raises to the installed reporter, so that the program goes on.
#pragma once

#include "ui/core/TObject.h"

#include <QMetaObject>
#include <QMetaType>
#include <QPointer>
#include <exception>
#include <functional>

struct TNotifyEvent
{
    QPointer<QObject> Receiver;
    int MethodIndex = -1;
    // The generated dispatch of the class that declares the method and the
    // method's place among that class's own, found once when the event is
    // bound, so that a call does not walk the class chain.
    decltype(QMetaObject::Data::static_metacall) Dispatch = nullptr;
    int LocalIndex = -1;

    bool Assigned() const { return Receiver && Dispatch != nullptr; }
    // Runs the handler. Errors it raises propagate to the caller.
    void operator()(TObject *Sender) const;

    // The handler `name(TObject*)` of `receiver`, or an unassigned event.
    static TNotifyEvent Find(QObject *receiver, const QString &name);
};

Q_DECLARE_METATYPE(TNotifyEvent)

// Receives the errors that guarded handlers raise.
using ErrorReporter = std::function<void(std::exception_ptr error)>;

// Installs the reporter and returns the one it replaces; the application
// installs its error box. An empty reporter restores the default, which writes
// the error's message to the log.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Runs the handler; an error it raises goes to the reporter and the program
// goes on.
void CallHandler(const TNotifyEvent &handler, TObject *sender);
