/*
 * Answers assistive technology's questions about buttons, labels and images. Values are read from
 * the component at each query, so a changed caption or timer shows without any update here. What a
 * class does not answer itself goes to QAccessibleWidget. The static casts rely on each
 * constructor accepting only the matching widget type.
 */
#include "ui/access/AccessibleWidgets.h"
#include "ui/components/TButton.h"
#include "ui/components/TImage.h"
#include "ui/components/TLabel.h"

#include <QPushButton>

AccessibleComponent::AccessibleComponent(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{}

QAccessibleInterface *AccessibleComponent::parent() const
{
    // window() climbs straight to the top-level widget, passing over the client area between it
    // and the component.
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
    // The accessible texts are the button component's, the push button's
    // parent.
    const auto *component = static_cast<const TButton *>(widget()->parent());
    switch (kind) {
    case QAccessible::Name: {
        // An explicit name wins: a button captioned "OK" with the accessible name "Confirm" reads
        // as "Confirm".
        const QString name = component->accessibleName();
        return name.isEmpty() ? component->Caption() : name;
    }
    case QAccessible::Description:
        return component->accessibleDescription();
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
    // Press comes first, ahead of the actions every widget offers.
    return QStringList{pressAction()} + AccessibleComponent::actionNames();
}

void AccessibleButton::doAction(const QString &action)
{
    // click() emits the push button's clicked signal, so the action runs OnClick just as a mouse
    // press does, and does nothing on a disabled button.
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
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<const TLabel *>(widget())->Caption();
    return AccessibleComponent::text(kind);
}

AccessibleImage::AccessibleImage(TImage *image) : AccessibleComponent(image, QAccessible::Graphic)
{}

const TImage *AccessibleImage::Image() const
{
    return static_cast<const TImage *>(widget());
}

QAccessible::Role AccessibleImage::role() const
{
    // Worked out per query, overriding the fixed Graphic role given to the constructor, because a
    // timer may be attached later.
    return Image()->Animation() != nullptr ? QAccessible::Animation : QAccessible::Graphic;
}

QString AccessibleImage::text(QAccessible::Text kind) const
{
    const TTimer *animation = Image()->Animation();
    // With a timer attached, the play state replaces any description set on the widget; a still
    // image keeps its own.
    if (kind != QAccessible::Description || animation == nullptr)
        return AccessibleComponent::text(kind);
    return animation->Enabled() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QAccessible::State AccessibleImage::state() const
{
    QAccessible::State state = AccessibleComponent::state();
    const TTimer *animation = Image()->Animation();
    // A paused image keeps the Animation role but loses this state.
    state.animated = animation != nullptr && animation->Enabled();
    return state;
}
