#include "ui/DisplayLoss.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;

std::atomic<bool> armed{false};
// Set once, before the handlers below can run; read from any thread.
xcb_connection_t *x11Connection = nullptr;
QtMessageHandler passOn = nullptr;

bool X11ConnectionBroken()
{
    return x11Connection != nullptr && xcb_connection_has_error(x11Connection) != 0;
}

void FilterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (X11ConnectionBroken())
        return;
    if (passOn != nullptr)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

[[noreturn]] void EndNow()
{
    std::fprintf(stderr, "%s: the connection to the display was lost\n",
                 program_invocation_short_name);
    std::fflush(stderr);
    std::_Exit(kDisplayLostStatus);
}

void EndAtOnce()
{
    if (armed.load())
        EndNow();
}

// Xlib, which Qt uses beside xcb on X11, notices a broken connection on its
// own and would print two lines of its own and exit().
int EndOnIoError(Display *)
{
    EndNow();
}

} // namespace

namespace DisplayLoss {

void Arm()
{
    if (!armed.exchange(true)) {
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            x11Connection = x11->connection();
        passOn = qInstallMessageHandler(FilterMessage);
        XSetIOErrorHandler(EndOnIoError);
    }
    std::atexit(EndAtOnce);
}

void Disarm()
{
    if (!armed.exchange(false))
        return;
    qInstallMessageHandler(passOn);
    XSetIOErrorHandler(nullptr);
    x11Connection = nullptr;
}

} // namespace DisplayLoss
