/*
 * Tracks its child widgets and its own left clicks. A widget added as a child gets this object as
 * event filter, and its later moves, resizes, shows and hides recompute the minimum size. Press
 * and release share pressed_, which a double click resets.
 */
#include "ui/components/TFormClient.h"

#include <QChildEvent>
#include <QMouseEvent>

TFormClient::TFormClient()
{
    setAutoFillBackground(true);
}

bool TFormClient::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool TFormClient::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        UpdateExtent();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormClient::UpdateExtent()
{
    // Starts from nothing each time, so the minimum also shrinks when a child moves inward or
    // hides.
    QSize extent;
    for (QObject *child : children()) {
        // QRect's right() is left + width - 1: a child at 10 with width 30 ends at 39 and needs
        // 40.
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isHidden())
            extent = extent.expandedTo(
                QSize(widget->geometry().right() + 1, widget->geometry().bottom() + 1));
    }
    setMinimumSize(extent);
}

void TFormClient::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void TFormClient::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // Inside the part of the client area that the window shows.
    const QWidget *visible = parentWidget() != nullptr ? parentWidget() : this;
    // Qt keeps sending the mouse here while the button is down, so the release may lie outside.
    if (visible->rect().contains(mapTo(visible, event->position().toPoint())))
        emit Clicked();
}

void TFormClient::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press.
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
}
