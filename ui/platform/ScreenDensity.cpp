#include "ui/platform/ScreenDensity.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The factor QT_SCALE_FACTOR gives, read as Qt reads it: 1 when unset or
// not a positive number.
double GlobalScaleFactor()
{
    bool valid = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&valid);
    return valid && factor > 0 ? factor : 1.0;
}

} // namespace

int LogicalPixelsPerInch(const QScreen &screen)
{
    double density = screen.logicalDotsPerInch();
    // On X11 the platform has no pixel ratio of its own: the screen's is
    // the global factor times the screen's own, which is undone here.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        density *= screen.devicePixelRatio() / GlobalScaleFactor();
    return qRound(density);
}
