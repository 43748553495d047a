#include "ui/core/TNotifyEvent.h"

#include "ui/core/Exceptions.h"

#include <QMetaMethod>
#include <QtDebug>
#include <utility>

namespace {

ErrorReporter &InstalledReporter()
{
    // Built on first use, so that an application object created during
    // static initialisation can install itself.
    static ErrorReporter reporter;
    return reporter;
}

} // namespace

void TNotifyEvent::operator()(TObject *Sender) const
{
    if (!Assigned())
        return;
    // Called through the receiver's own generated dispatch rather than
    // QMetaMethod::invoke, so that an error raised by the handler unwinds only
    // through this program's code to the handler guard.
    void *args[] = {nullptr, &Sender};
    Dispatch(Receiver, QMetaObject::InvokeMetaMethod, LocalIndex, args);
}

TNotifyEvent TNotifyEvent::Find(QObject *receiver, const QString &name)
{
    const QByteArray signature = QMetaObject::normalizedSignature((name + "(TObject*)").toUtf8());
    const int index = receiver->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return {};
    const QMetaObject *declaring = receiver->metaObject();
    while (index < declaring->methodOffset())
        declaring = declaring->superClass();
    return {receiver, index, declaring->d.static_metacall, index - declaring->methodOffset()};
}

ErrorReporter SetErrorReporter(ErrorReporter reporter)
{
    return std::exchange(InstalledReporter(), std::move(reporter));
}

void CallHandler(const TNotifyEvent &handler, TObject *sender)
{
    try {
        handler(sender);
    } catch (...) {
        const ErrorReporter &reporter = InstalledReporter();
        if (reporter)
            reporter(std::current_exception());
        else
            qWarning().noquote() << MessageOf(std::current_exception());
    }
}
