// ui/form: form descriptions, read from text and turned into components,
// properties and event bindings.
//
// Builds a form from its parsed description through Qt's meta-object system:
// component classes, properties, handlers and fields are all found by name.
#pragma once

#include "ui/form/FormDescription.h"

class QObject;
class QWidget;
struct QMetaObject;

// Builds `form` from its description: creates the components, visual ones on
// `clientArea`, binds them to the form's fields of the same names and assigns
// every property in the order written, handlers found among the form's
// methods. A property of a pointer type names a component of the form, one
// written before or after; these are assigned, in the order written, once all
// components exist. Raises EReadError naming an unknown class, property,
// value, handler or component, or a component of the wrong class.
void LoadForm(QObject *form, QWidget *clientArea, const FormObject &description);

// The component class of that name, or null.
const QMetaObject *FindComponentClass(const QString &className);
