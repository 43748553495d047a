// Builds a form from its parsed description through Qt's meta-object system:
// component classes, properties, handlers and fields are all found by name.
#pragma once

#include "ui/FormDescription.h"

class TForm;
struct QMetaObject;

// Creates the components and assigns every property in the order written.
// Raises EReadError naming an unknown class, property, value or handler.
void LoadForm(TForm *form, const FormObject &description);

// The component class of that name, or null.
const QMetaObject *FindComponentClass(const QString &className);
