// The classes a form description may create.
#include "ui/components/TButton.h"
#include "ui/components/TImage.h"
#include "ui/components/TLabel.h"
#include "ui/components/TTimer.h"
#include "ui/form/FormLoader.h"

// Matches the exact, case-sensitive class name, such as "TImage", and returns null for a class
// outside the table. A new component must be added to the table before this lookup can find it.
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
