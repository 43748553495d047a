/*
 * Applies a parsed description to a live form through Qt's meta-object system. LoadRoot checks the
 * form's class, assigns its own properties, then has LoadComponent create each child, bind it to a
 * field of the form and assign its properties. Assign converts and writes plain values at once,
 * but queues those that name a component in references_, and Resolve writes these last, looking
 * the names up in components_. The first fault throws, and nothing here undoes what was created or
 * assigned before it.
 */
#include "ui/form/FormLoader.h"

#include "ui/core/TNotifyEvent.h"

#include <QHash>
#include <QMetaProperty>
#include <QWidget>

namespace {

// Writes a value for an error message much as the description has it, though a quote inside a
// string is not doubled again: 'It''s' shows as 'It's'.
QString ValueText(const FormValue &value)
{
    switch (value.kind) {
    case FormValue::Kind::Integer:
        return QString::number(value.integer);
    case FormValue::Kind::String:
        return QLatin1Char('\'') + value.text + QLatin1Char('\'');
    case FormValue::Kind::Identifier:
        return value.text;
    case FormValue::Kind::Set:
        return QLatin1Char('[') + value.set.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    return {};
}

// A property naming a component, assigned once all components exist.
struct Reference
{
    // The object that has the property itself: for a dotted name this is the sub-object at the end
    // of the path, not the component.
    QObject *target;
    QMetaProperty meta;
    FormProperty property;
};

class Loader
{
public:
    Loader(QObject *form, QWidget *clientArea) : form_(form), clientArea_(clientArea) {}

    void LoadRoot(const FormObject &description)
    {
        const QString className = QLatin1String(form_->metaObject()->className());
        // The names must be equal, so a description written for a base class of the form is
        // refused too.
        if (description.className != className)
            RaiseFormError(description.line,
                           QStringLiteral("the description is of class %1, not %2")
                               .arg(description.className, className));
        form_->setObjectName(description.name);
        // A property of the form may name a child although none exists yet, because Assign only
        // queues it.
        AssignAll(form_, description);
        for (const FormObject &child : description.children)
            LoadComponent(child);
        // A component may name one written after it: references are resolved
        // once every component exists.
        for (const Reference &reference : references_)
            Resolve(reference);
    }

private:
    void LoadComponent(const FormObject &description)
    {
        const QMetaObject *componentClass = FindComponentClass(description.className);
        if (componentClass == nullptr)
            RaiseFormError(description.line,
                           QStringLiteral("Class %1 not found").arg(description.className));
        const bool visual = componentClass->inherits(&QWidget::staticMetaObject);
        // Widgets get the client area as owner, other components, such as a TTimer, the form
        // itself.
        QObject *owner = visual ? clientArea_ : form_;
        // Finds only a constructor that is marked Q_INVOKABLE and takes a QObject *, as TLabel and
        // TTimer declare. For a class without one the result is null, so a new component class
        // needs that constructor to be loadable.
        QObject *component = componentClass->newInstance(Q_ARG(QObject *, owner));
        if (component == nullptr)
            RaiseFormError(description.line,
                           QStringLiteral("Class %1 cannot be created").arg(description.className));
        component->setObjectName(description.name);
        // If a name occurs twice, the later component takes over the entry, and references to the
        // name resolve to it.
        components_.insert(description.name, component);
        // Bound before its properties are assigned, so form code that a setter happens to run
        // already finds the field filled.
        BindField(description, component);
        AssignAll(component, description);
        // The parser accepts nesting of any depth, but only objects directly under the form are
        // loaded.
        if (!description.children.isEmpty())
            RaiseFormError(description.children.first().line,
                           QStringLiteral("%1 cannot hold components").arg(description.name));
    }

    // Stores the component in the form's published field of the same name,
    // when the form has one.
    void BindField(const FormObject &description, QObject *component)
    {
        const QMetaObject *formClass = form_->metaObject();
        const int index = formClass->indexOfProperty(description.name.toUtf8().constData());
        if (index < 0)
            return;
        const QMetaProperty field = formClass->property(index);
        const QMetaObject *fieldClass = ReferencedClass(field);
        // A component of a derived class fits the field as well. A property that has the
        // component's name but does not hold an object pointer is an error, whereas having no such
        // property is fine.
        if (fieldClass == nullptr || !component->metaObject()->inherits(fieldClass))
            RaiseFormError(description.line, QStringLiteral("Field %1.%2 is not of class %3")
                                                 .arg(QLatin1String(formClass->className()),
                                                      description.name, description.className));
        // Components derive from QObject first, so the pointer needs no adjusting.
        Write(form_, field, &component);
    }

    // The class a property of pointer type refers to, or null for a property
    // of any other type.
    static const QMetaObject *ReferencedClass(const QMetaProperty &meta)
    {
        // The flag has to be tested first: metaObject() also answers for an enumeration, with the
        // class that encloses it, and an enum property would then be taken for a reference to a
        // component.
        if (!(meta.metaType().flags() & QMetaType::PointerToQObject))
            return nullptr;
        return meta.metaType().metaObject();
    }

    void AssignAll(QObject *target, const FormObject &description)
    {
        for (const FormProperty &property : description.properties)
            Assign(target, property);
    }

    void Assign(QObject *target, const FormProperty &property)
    {
        const QStringList path = property.name.split(QLatin1Char('.'));
        // Walks all parts but the last. For Font.Style the target becomes the font object and
        // Style is looked up there; a name without a dot leaves the target as it is.
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            target = SubObject(target, path[i], property);
        const QMetaObject *targetClass = target->metaObject();
        const int index = targetClass->indexOfProperty(path.last().toUtf8().constData());
        // A read-only property is reported in the same way as one that is missing.
        if (index < 0 || !targetClass->property(index).isWritable())
            RaiseFormError(property.line,
                           QStringLiteral("Property %1 does not exist").arg(property.name));
        const QMetaProperty meta = targetClass->property(index);
        if (ReferencedClass(meta) != nullptr) {
            if (property.value.kind != FormValue::Kind::Identifier)
                RaiseInvalidValue(property);
            references_.append({target, meta, property});
            return;
        }
        // Kept in a variable because Write receives a pointer into it. The setter reads that
        // storage as the property's own type, so each conversion must produce exactly this type.
        QVariant value = Convert(meta, property);
        Write(target, meta, value.data());
    }

    // A property naming a component of the form, which must be of the
    // property's class.
    void Resolve(const Reference &reference)
    {
        const FormProperty &property = reference.property;
        // The table holds only the created components, so a property cannot name the form itself.
        QObject *component = components_.value(property.value.text);
        if (component == nullptr)
            RaiseFormError(property.line, QStringLiteral("Component %1 of %2 not found")
                                              .arg(property.value.text, property.name));
        const QMetaObject *wanted = ReferencedClass(reference.meta);
        if (!component->metaObject()->inherits(wanted))
            RaiseFormError(property.line, QStringLiteral("Component %1 of %2 is not of class %3")
                                              .arg(property.value.text, property.name,
                                                   QLatin1String(wanted->className())));
        // The property's value is itself a pointer, so Write is given the address of the pointer.
        Write(reference.target, reference.meta, &component);
    }

    QObject *SubObject(QObject *target, const QString &name, const FormProperty &property)
    {
        const int index = target->metaObject()->indexOfProperty(name.toUtf8().constData());
        QObject *sub = nullptr;
        // The cast gives null when the property is not an object, as in Caption.Size, and also
        // when it holds a null pointer; both end in the error below.
        if (index >= 0)
            sub = qvariant_cast<QObject *>(target->metaObject()->property(index).read(target));
        if (sub == nullptr)
            RaiseFormError(property.line,
                           QStringLiteral("Property %1 does not exist").arg(property.name));
        return sub;
    }

    QVariant Convert(const QMetaProperty &meta, const FormProperty &property)
    {
        if (meta.metaType() == QMetaType::fromType<TNotifyEvent>())
            return ConvertHandler(property);
        if (meta.isEnumType())
            return ConvertEnum(meta, property);
        return ConvertPlain(meta, property);
    }

    QVariant ConvertHandler(const FormProperty &property)
    {
        const FormValue &value = property.value;
        if (value.kind != FormValue::Kind::Identifier)
            RaiseInvalidValue(property);
        // Handlers are looked up in the form, not in the component that raises the event, and must
        // be declared there with one TObject* parameter to be found.
        const TNotifyEvent handler = TNotifyEvent::Find(form_, value.text);
        if (!handler.Assigned())
            RaiseFormError(property.line,
                           QStringLiteral("Handler %1 of %2 not found in %3")
                               .arg(value.text, property.name,
                                    QLatin1String(form_->metaObject()->className())));
        return QVariant::fromValue(handler);
    }

    // An enumeration takes one of its keys or a number in the int range; a
    // set of flags takes a list of its keys, the empty list for none.
    static QVariant ConvertEnum(const QMetaProperty &meta, const FormProperty &property)
    {
        const FormValue &value = property.value;
        const QMetaEnum enumerator = meta.enumerator();
        bool ok = false;
        int number = 0;
        if (enumerator.isFlag()) {
            // An empty set has no key to look up, so number simply stays 0.
            if (value.kind == FormValue::Kind::Set && value.set.isEmpty()) {
                ok = true;
            } else if (value.kind == FormValue::Kind::Set) {
                // [fsBold, fsItalic] becomes "fsBold|fsItalic", which keysToValue combines into
                // one number. An unknown key clears ok, and a value that is not a set never sets
                // it.
                const QByteArray keys = value.set.join(QLatin1Char('|')).toUtf8();
                number = enumerator.keysToValue(keys.constData(), &ok);
            }
        } else if (value.kind == FormValue::Kind::Identifier) {
            number = enumerator.keyToValue(value.text.toUtf8().constData(), &ok);
        } else if (value.kind == FormValue::Kind::Integer) {
            // Comparing after the cast detects a lost range: 4294967297 becomes 1, differs and is
            // refused. The number need not belong to any key.
            number = static_cast<int>(value.integer);
            ok = number == value.integer;
        }
        if (!ok)
            RaiseInvalidValue(property);
        // Built with the property's own type rather than int, since nothing converts the value on
        // its way to the setter.
        return QVariant(meta.metaType(), &number);
    }

    static QVariant ConvertPlain(const QMetaProperty &meta, const FormProperty &property)
    {
        const FormValue &value = property.value;
        switch (meta.metaType().id()) {
        case QMetaType::Bool:
            // Only these exact spellings count: true in lower case or the number 1 is refused.
            if (value.kind != FormValue::Kind::Identifier ||
                (value.text != QLatin1String("True") && value.text != QLatin1String("False")))
                RaiseInvalidValue(property);
            return QVariant(value.text == QLatin1String("True"));
        case QMetaType::Int:
            if (value.kind != FormValue::Kind::Integer || value.integer < INT_MIN ||
                value.integer > INT_MAX)
                RaiseInvalidValue(property);
            return QVariant(static_cast<int>(value.integer));
        case QMetaType::UInt:
            // Checked in 64 bits before the cast, so -1 is refused instead of wrapping to
            // 4294967295.
            if (value.kind != FormValue::Kind::Integer || value.integer < 0 ||
                value.integer > UINT_MAX)
                RaiseInvalidValue(property);
            return QVariant(static_cast<uint>(value.integer));
        case QMetaType::QString:
            if (value.kind != FormValue::Kind::String)
                RaiseInvalidValue(property);
            return QVariant(value.text);
        default:
            // A property of any other type cannot be set from a description until it gets a case
            // of its own here.
            RaiseInvalidValue(property);
        }
    }

    [[noreturn, gnu::cold]] static void RaiseInvalidValue(const FormProperty &property)
    {
        RaiseFormError(property.line, QStringLiteral("Invalid property value %1 for %2")
                                          .arg(ValueText(property.value), property.name));
    }

    // Writes through the object's own generated dispatch, so that an error
    // a property raises unwinds only through this program's code.
    static void Write(QObject *target, const QMetaProperty &meta, void *value)
    {
        int status = -1;
        int flags = 0;
        // The four slots are laid out as Qt's generated property code expects. The first points to
        // the value, whose type is not checked on the way, so it must match the property.
        void *args[] = {value, nullptr, &status, &flags};
        // The index counts from the topmost base class, as qt_metacall expects; the call is
        // virtual, and inherited properties are passed on to the class that declares them.
        target->qt_metacall(QMetaObject::WriteProperty, meta.propertyIndex(), args);
    }

    QObject *form_;
    QWidget *clientArea_;
    // The form's components by name, as created so far.
    QHash<QString, QObject *> components_;
    // The properties naming components, in the order written.
    QList<Reference> references_;
};

} // namespace

void LoadForm(QObject *form, QWidget *clientArea, const FormObject &description)
{
    // The loader lasts only for this call, and its tables of components and references go with it.
    Loader(form, clientArea).LoadRoot(description);
}
