// The picture of an image control. Assigning a bitmap takes a copy that
// shares the bitmap's pixels and tells the control to repaint, by a direct
// call: it happens on every frame of an animation.
#pragma once

#include "ui/picture/TBitmap.h"

#include <QObject>
#include <functional>

class TPicture : public QObject
{
    Q_OBJECT

public:
    // `changed` runs after every assignment.
    TPicture(std::function<void()> changed, QObject *parent)
        : QObject(parent), changed_(std::move(changed))
    {}

    const TBitmap *Bitmap() const { return &bitmap_; }
    void SetBitmap(const TBitmap *value);

private:
    TBitmap bitmap_;
    std::function<void()> changed_;
};
