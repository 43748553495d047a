// What only the tests reach of the components: state the program never reads
// and a way to make the system refuse a timer.
#pragma once

#include "ui/components/TTimer.h"
#include "ui/picture/TBitmap.h"

#include <utility>

struct TTimerTesting
{
    // Whether the system timer is armed now.
    static bool Armed(const TTimer &timer) { return timer.armed_; }
    // While set, arming fails as when the system has no timer left.
    static void SetArmingFails(bool fails) { TTimer::armingFails_ = fails; }
};

struct TBitmapTesting
{
    // Installs an already decoded picture, as loading a file does.
    static void SetImage(TBitmap &bitmap, QImage image, bool monochrome)
    {
        bitmap.SetImage(std::move(image), monochrome);
    }
    // Whether a transparent part is prepared and kept with the picture.
    static bool HasPreparedPart(const TBitmap &bitmap)
    {
        return bitmap.prepared_ && !bitmap.prepared_->image.isNull();
    }
};
