// What only the tests reach of the components: state the program never reads
// and a way to make the system refuse a timer.
#pragma once

#include "ui/TTimer.h"

struct TTimerTesting
{
    // Whether the system timer is armed now.
    static bool Armed(const TTimer &timer) { return timer.armed_; }
    // While set, arming fails as when the system has no timer left.
    static void SetArmingFails(bool fails) { TTimer::armingFails_ = fails; }
};
