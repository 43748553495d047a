/*
 * Connects Qt's accessibility to the layer's own interfaces. Install registers InterfaceFor as a
 * factory, which Qt then asks for the interface of an object; the other functions serve the bridge
 * to assistive technology.
 */
#include "ui/access/Accessibility.h"

#include "ui/access/AccessibleWidgets.h"
#include "ui/components/TButton.h"
#include "ui/components/TForm.h"
#include "ui/components/TImage.h"
#include "ui/components/TLabel.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPushButton>

namespace {

QAccessibleInterface *InterfaceFor(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<TForm *>(object))
        return new AccessibleForm(form);
    if (auto *label = qobject_cast<TLabel *>(object))
        return new AccessibleLabel(label);
    if (auto *image = qobject_cast<TImage *>(object))
        return new AccessibleImage(image);
    // Only a push button lying directly in a TButton qualifies, since AccessibleButton casts its
    // parent to that class. For other objects the null result leaves the choice to Qt.
    if (auto *button = qobject_cast<QPushButton *>(object);
        button != nullptr && qobject_cast<TButton *>(button->parent()) != nullptr)
        return new AccessibleButton(button);
    return nullptr;
}

} // namespace

namespace Accessibility {

void Install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(InterfaceFor);
    installed = true;
}

bool BridgeExpected()
{
    const QString platform = QGuiApplication::platformName();
    // The prefix test also accepts variants such as "wayland-egl".
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

void ConnectToSessionBus()
{
    // The returned object can be dropped: the call opens the connection, and Qt keeps it for later
    // callers.
    QDBusConnection::sessionBus();
}

} // namespace Accessibility
