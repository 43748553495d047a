/*
 * Answers assistive technology's queries about buttons, labels and images. Names, descriptions and
 * the link from an image to its timer come from the AccessibleInfo found for a component; a label
 * gives its caption instead. Text and state are worked out at each call, and queries not handled
 * here go to the base class.
 */
#include "ui/AccessibleInfo.h"
#include "ui/AccessibleWidgets.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TTimer.h"

#include <QPushButton>

namespace {

// A missing info and an empty name look alike to callers, so the button falls back on its own text
// for both.
QString InfoName(const QObject *component)
{
    const AccessibleInfo *info = FindAccessibleInfo(component);
    return info != nullptr ? info->name : QString();
}

QString InfoDescription(const QObject *component)
{
    const AccessibleInfo *info = FindAccessibleInfo(component);
    return info != nullptr ? info->description : QString();
}

} // namespace

AccessibleComponent::AccessibleComponent(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{}

// Reports the window as the parent, passing over widgets in between, such as the component that
// holds a push button.
QAccessibleInterface *AccessibleComponent::parent() const
{
    return QAccessible::queryAccessibleInterface(widget()->window());
}

AccessibleButton::AccessibleButton(QPushButton *button)
    : AccessibleComponent(button, QAccessible::PushButton)
{}

QPushButton *AccessibleButton::Button() const
{
    return static_cast<QPushButton *>(widget());
}

QString AccessibleButton::text(QAccessible::Text kind) const
{
    // The information is the button component's, the push button's parent.
    const QObject *component = widget()->parent();
    switch (kind) {
    case QAccessible::Name: {
        const QString name = InfoName(component);
        return name.isEmpty() ? Button()->text() : name;
    }
    case QAccessible::Description:
        return InfoDescription(component);
    default:
        return AccessibleComponent::text(kind);
    }
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = AccessibleComponent::state();
    state.pressed = Button()->isDown();
    return state;
}

QStringList AccessibleButton::actionNames() const
{
    return QStringList{pressAction()} + AccessibleComponent::actionNames();
}

void AccessibleButton::doAction(const QString &action)
{
    // click() takes the same path as a user's click, so the button's handlers run; a disabled
    // button ignores it.
    if (action == pressAction())
        Button()->click();
    else
        AccessibleComponent::doAction(action);
}

AccessibleLabel::AccessibleLabel(TLabel *label)
    : AccessibleComponent(label, QAccessible::StaticText)
{}

QString AccessibleLabel::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return static_cast<const TLabel *>(widget())->Caption();
    return AccessibleComponent::text(kind);
}

// The role is settled once here, so the info must name its timer before the interface is created;
// text() and state() ask Playing() anew.
AccessibleImage::AccessibleImage(TImage *image)
    : AccessibleComponent(image, Playing(image).has_value() ? QAccessible::Animation
                                                            : QAccessible::Graphic)
{}

// Empty means the image is no animation, false that its timer is stopped or was not found, true
// that it runs.
std::optional<bool> AccessibleImage::Playing(const QWidget *image)
{
    const AccessibleInfo *info = FindAccessibleInfo(image);
    if (info == nullptr || info->animationTimer.isEmpty())
        return std::nullopt;
    // Searches the whole window by object name, as the timer need not be the image's own child.
    const TTimer *timer = image->window()->findChild<TTimer *>(info->animationTimer);
    return timer != nullptr && timer->Enabled();
}

QString AccessibleImage::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return InfoName(widget());
    case QAccessible::Description: {
        // For an animation the play state takes the description's place, so the info's own
        // description is not reported.
        const std::optional<bool> playing = Playing(widget());
        if (!playing)
            return InfoDescription(widget());
        return *playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
    }
    default:
        return AccessibleComponent::text(kind);
    }
}

QAccessible::State AccessibleImage::state() const
{
    QAccessible::State state = AccessibleComponent::state();
    state.animated = Playing(widget()).value_or(false);
    return state;
}
