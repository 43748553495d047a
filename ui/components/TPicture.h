// The picture of an image control. Assigning a bitmap takes a copy that
// shares the bitmap's pixels and tells the control to repaint.
#pragma once

#include "ui/picture/TBitmap.h"

#include <QObject>

class TPicture : public QObject
{
    Q_OBJECT

public:
    explicit TPicture(QObject *parent = nullptr) : QObject(parent) {}

    const TBitmap *Bitmap() const { return &bitmap_; }
    void SetBitmap(const TBitmap *value);

signals:
    void Changed();

private:
    TBitmap bitmap_;
};
