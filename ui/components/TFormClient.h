// The client area of a form: the background the components sit on, placed in
// the form's scroll area. It turns a left-button press on its bare surface,
// released anywhere inside the visible part of it (its parent, the scroll
// area's viewport), into Clicked; the second press of a double click does not
// count. It also keeps its minimum size at the extent of its
// components, so that the form scrolls when made smaller than them.
#pragma once

#include <QWidget>

class TFormClient : public QWidget
{
    Q_OBJECT

public:
    TFormClient();

signals:
    void Clicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void UpdateExtent();

    bool pressed_ = false;
};
