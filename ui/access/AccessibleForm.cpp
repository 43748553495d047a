/*
 * Presents a form as a window whose direct children are its visible components. The count, lookup
 * and index methods each rebuild the list through Components, so their numbering agrees as long as
 * no component is added, removed, shown or hidden between calls.
 */
#include "ui/access/AccessibleWidgets.h"
#include "ui/components/TButton.h"
#include "ui/components/TForm.h"

#include <QPushButton>

AccessibleForm::AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

QList<QWidget *> AccessibleForm::Components() const
{
    QList<QWidget *> components;
    const QWidget *client = static_cast<const TForm *>(widget())->ClientArea();
    for (TControl *control : client->findChildren<TControl *>(Qt::FindDirectChildrenOnly)) {
        // Hidden components take no index: with the second of three hidden, the third becomes
        // child 1. isHidden() is true only for a widget hidden itself, not for one whose window is
        // not shown yet.
        if (control->isHidden())
            continue;
        // A button is its push button, which takes the focus in its place.
        QWidget *pushButton =
            qobject_cast<TButton *>(control) != nullptr
                ? control->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
        components.append(pushButton != nullptr ? pushButton : control);
    }
    return components;
}

int AccessibleForm::childCount() const
{
    return static_cast<int>(Components().size());
}

QAccessibleInterface *AccessibleForm::child(int index) const
{
    const QList<QWidget *> components = Components();
    if (index < 0 || index >= components.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(components[index]);
}

int AccessibleForm::indexOfChild(const QAccessibleInterface *child) const
{
    if (child == nullptr)
        return -1;
    // An object that is no widget casts to null, which the list never holds, so it gives -1 like
    // any stranger.
    return static_cast<int>(Components().indexOf(qobject_cast<QWidget *>(child->object())));
}
