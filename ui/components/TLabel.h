// A line of text on the form's background. With AutoSize it sizes itself to
// its text, keeping its left edge.
#pragma once

#include "ui/components/TControl.h"

class TLabel : public TGraphicControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    Q_INVOKABLE explicit TLabel(QObject *owner);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    void ChangeScale(int m, int d) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void AdjustBounds();

    QString caption_;
    bool autoSize_ = true;
};
