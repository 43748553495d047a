// What a window's components are for, as told to assistive technology: the
// names and descriptions a form description does not hold. A window class
// registers them by component name; the accessibility interfaces look them up.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QObject;

struct AccessibleInfo
{
    // Empty: the component's own, as its caption.
    QString name{};
    QString description{};
    // For an image showing an animation: the name of the timer driving it.
    // The animation plays while that timer is enabled.
    QString animationTimer{};
};

// Registers, while the program starts, the information of the components of
// every form of class `formClass`.
class AccessibleInfoRegistration
{
public:
    AccessibleInfoRegistration(
        const char *formClass,
        std::initializer_list<std::pair<const char *, AccessibleInfo>> components);
};

// The registered information of `component` (a child of a form, found by the
// form's class and the component's name), or null.
const AccessibleInfo *FindAccessibleInfo(const QObject *component);
