// What only the tests reach of the components: state the program never reads,
// a way to make the system refuse a timer, the scheduler calls replaced, a
// side thread's placement and an image's two ways of drawing.
#pragma once

#include "ui/components/TImage.h"
#include "ui/components/TTimer.h"
#include "ui/picture/TBitmap.h"
#include "ui/platform/RealtimeScheduling.h"
#include "ui/platform/ThreadPlacement.h"

#include <QPainter>
#include <utility>

struct TTimerTesting
{
    // Whether the system timer is armed now.
    static bool Armed(const TTimer &timer) { return timer.armed_; }
    // While set, arming fails as when the system has no timer left.
    static void SetArmingFails(bool fails) { TTimer::armingFails_ = fails; }
    static std::uint64_t GridPointsBetween(std::int64_t after, std::int64_t upTo,
                                           std::int64_t firstDue, std::int64_t period)
    {
        return TTimer::GridPointsBetween(after, upTo, firstDue, period);
    }
    static std::uint64_t TicksDue(std::uint64_t expirations, std::uint64_t sinceHandler)
    {
        return TTimer::TicksDue(expirations, sinceHandler);
    }
};

struct RealtimeSchedulingTesting
{
    // Replaces the request to the system and the one to RealtimeKit, and lets
    // the next RequestForThisThread ask again.
    static void Replace(bool (*setDirectly)(int), void (*askRealtimeKit)(int))
    {
        RealtimeScheduling::setDirectly_ = setDirectly;
        RealtimeScheduling::askRealtimeKit_ = askRealtimeKit;
        RealtimeScheduling::requested_ = false;
    }
    static std::vector<int> PrioritiesToTry(rlim_t softLimit)
    {
        return RealtimeScheduling::PrioritiesToTry(softLimit);
    }
    // The system's own answer.
    static bool SetDirectly(int priority) { return RealtimeScheduling::SetDirectly(priority); }
};

struct ThreadPlacementTesting
{
    static std::optional<cpu_set_t> Elsewhere(const cpu_set_t &allowed, int processor)
    {
        return ThreadPlacement::Elsewhere(allowed, processor);
    }
    static int MoveOff(int processor) { return ThreadPlacement::MoveOff(processor); }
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

struct TImageTesting
{
    // What painting through Qt draws of the picture.
    static void Draw(const TImage &image, QPainter &painter) { image.Draw(painter); }
    // What the server-side path composes for the rows from `top` on.
    static void ComposeRows(const TImage &image, QImage &band, int top)
    {
        image.ComposeRows(band, top);
    }
};
