#include "ui/TNotifyEvent.h"

#include <QMetaMethod>

void TNotifyEvent::operator()(TObject *Sender) const
{
    if (!Assigned())
        return;
    // Called through the receiver's own generated dispatch rather than
    // QMetaMethod::invoke, so that an error raised by the handler unwinds only
    // through this program's code to the layer's handler guard.
    void *args[] = {nullptr, &Sender};
    Receiver->qt_metacall(QMetaObject::InvokeMetaMethod, MethodIndex, args);
}

TNotifyEvent TNotifyEvent::Find(QObject *receiver, const QString &name)
{
    const QByteArray signature = QMetaObject::normalizedSignature((name + "(TObject*)").toUtf8());
    const int index = receiver->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return {};
    return {receiver, index};
}
