// ui/components: what a form is made of: the form and its client area, the
// controls, the timer, fonts, colours and pictures.
//
// Base of the visual components: a child widget of a form's client area,
// placed by Left/Top/Width/Height in client pixels. AccessibleName and
// AccessibleDescription tell assistive technology what the control is for
// when its look does not, as with a button showing an arrow.
#pragma once

#include "ui/core/TObject.h"

#include <QWidget>

class TControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString AccessibleName READ accessibleName WRITE setAccessibleName)
    Q_PROPERTY(
        QString AccessibleDescription READ accessibleDescription WRITE setAccessibleDescription)

public:
    explicit TControl(QObject *owner);

    int Left() const { return x(); }
    void SetLeft(int value) { move(value, y()); }
    int Top() const { return y(); }
    void SetTop(int value) { move(x(), value); }
    int Width() const { return width(); }
    void SetWidth(int value) { resize(value, height()); }
    int Height() const { return height(); }
    void SetHeight(int value) { resize(width(), value); }

    // Scales place and size by m / d, as when a form adapts to another
    // pixel density.
    virtual void ChangeScale(int m, int d);
};

// A control that is not a window of its own: it takes no focus, swallows the
// mouse clicks that land on it, and is stacked below the windowed controls,
// as if drawn on its parent.
class TGraphicControl : public TControl
{
    Q_OBJECT

public:
    explicit TGraphicControl(QObject *owner);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A control that is a window of its own: it can take the focus and lies
// above every graphic control.
class TWinControl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TWinControl(QObject *owner);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }

private:
    int tabOrder_ = -1;
};

// `a * b / c` rounded to the nearest integer, computed without overflow.
int MulDiv(int a, int b, int c);
