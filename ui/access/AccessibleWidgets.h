// The accessibility interfaces of the form and its components, as assistive
// technology sees them: the window is a frame named by its caption whose
// children are the components themselves (the scrolling client area in
// between is left out); each component names its window as its parent.
#pragma once

#include <QAccessibleWidget>

class QPushButton;
class TForm;
class TImage;
class TLabel;

class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    // The widgets standing for the components, in the order they were created.
    QList<QWidget *> Components() const;
};

// A component: its parent is the window it lies on.
class AccessibleComponent : public QAccessibleWidget
{
public:
    AccessibleComponent(QWidget *widget, QAccessible::Role role);

    QAccessibleInterface *parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// A button's push button, named and described by the button's accessible
// name and description, by its caption when it has no name.
class AccessibleButton : public AccessibleComponent
{
public:
    explicit AccessibleButton(QPushButton *button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

private:
    QPushButton *Button() const;
};

// A label: static text named by its caption unless given another name.
class AccessibleLabel : public AccessibleComponent
{
public:
    explicit AccessibleLabel(TLabel *label);

    QString text(QAccessible::Text kind) const override;
};

// An image: an animation while a timer drives it, described by whether it
// plays; a graphic otherwise.
class AccessibleImage : public AccessibleComponent
{
public:
    explicit AccessibleImage(TImage *image);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

private:
    const TImage *Image() const;
};
