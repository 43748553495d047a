// The classes a form description may create.
#include "ui/FormLoader.h"
#include "ui/TButton.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TTimer.h"

const QMetaObject *FindComponentClass(const QString &className)
{
    static const QMetaObject *const classes[] = {
        &TButton::staticMetaObject,
        &TImage::staticMetaObject,
        &TLabel::staticMetaObject,
        &TTimer::staticMetaObject,
    };
    for (const QMetaObject *metaObject : classes) {
        if (className == QLatin1String(metaObject->className()))
            return metaObject;
    }
    return nullptr;
}
