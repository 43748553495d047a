// A push button: a windowed control running OnClick when pressed with the
// mouse, or with Space or Enter while it has the focus.
#pragma once

#include "ui/components/TControl.h"
#include "ui/core/TNotifyEvent.h"

class QPushButton;

class TButton : public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)

public:
    Q_INVOKABLE explicit TButton(QObject *owner);

    QString Caption() const;
    void SetCaption(const QString &value);
    TNotifyEvent OnClick() const { return onClick_; }
    void SetOnClick(const TNotifyEvent &value) { onClick_ = value; }

    // Runs OnClick as a press of the button does.
    void Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button_;
    TNotifyEvent onClick_;
};
