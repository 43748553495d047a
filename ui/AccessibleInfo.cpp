/*
 * Keeps one program-wide table from form class to component name to information. A lookup climbs
 * from the component to its enclosing form, then searches by that form's class name and the
 * component's object name. The pointer it returns leads into the table, so registering more
 * entries afterwards may leave it dangling.
 */
#include "ui/AccessibleInfo.h"

#include "ui/TForm.h"

#include <QHash>
#include <QWidget>

namespace {

// Form class → component name → information.
using Registry = QHash<QString, QHash<QString, AccessibleInfo>>;

// Built on first use, so that registrations in other translation units may
// run in any order.
Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

const TForm *FormOf(const QObject *component)
{
    // The climb starts at the parent, so a form is not its own match, and the nearest enclosing
    // form wins.
    for (const QObject *at = component->parent(); at != nullptr; at = at->parent())
        if (const auto *form = qobject_cast<const TForm *>(at))
            return form;
    return nullptr;
}

} // namespace

AccessibleInfoRegistration::AccessibleInfoRegistration(
    const char *formClass,
    std::initializer_list<std::pair<const char *, AccessibleInfo>> components)
{
    auto &forForm = TheRegistry()[QLatin1String(formClass)];
    for (const auto &[name, info] : components)
        forForm.insert(QLatin1String(name), info);
}

const AccessibleInfo *FindAccessibleInfo(const QObject *component)
{
    const TForm *form = FormOf(component);
    if (form == nullptr)
        return nullptr;
    // className() names the most derived class, so entries registered for a base class are not
    // found for a form derived from it.
    const auto forForm = TheRegistry().constFind(QLatin1String(form->metaObject()->className()));
    if (forForm == TheRegistry().constEnd())
        return nullptr;
    const auto found = forForm->constFind(component->objectName());
    return found == forForm->constEnd() ? nullptr : &*found;
}
