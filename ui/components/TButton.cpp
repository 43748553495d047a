/*
 * Wraps a QPushButton that fills the control and takes the focus for it. Mouse, Space and Enter
 * all end in the push button's clicked signal, which runs Click and so the OnClick handler.
 */
#include "ui/components/TButton.h"

#include <QKeyEvent>
#include <QPushButton>

TButton::TButton(QObject *owner) : TWinControl(owner), button_(new QPushButton(this))
{
    button_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(button_);
    button_->installEventFilter(this);
    connect(button_, &QPushButton::clicked, this, &TButton::Click);
}

QString TButton::Caption() const
{
    return button_->text();
}

void TButton::SetCaption(const QString &value)
{
    button_->setText(value);
}

void TButton::Click()
{
    CallHandler(onClick_, this);
}

void TButton::resizeEvent(QResizeEvent *)
{
    // No layout manages the push button, so it has to follow the control's size here.
    button_->resize(size());
}

bool TButton::eventFilter(QObject *watched, QEvent *event)
{
    // Enter presses the focused button, as Space does; Qt keeps Enter for a
    // dialog's default button.
    if (watched == button_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            button_->click();
            // Reports the key as handled, so the push button does not receive it as well.
            return true;
        }
    }
    return TWinControl::eventFilter(watched, event);
}
