#include "ui/platform/DisplayLoss.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;
// The line it writes, cut there (a program name is far shorter).
constexpr std::size_t kMaxLine = 256;

std::atomic<bool> armed{false};
// Set once, before the handlers below can run; read from any thread.
xcb_connection_t *x11Connection = nullptr;
QtMessageHandler passOn = nullptr;
// Standard error as it was when armed: a capture of it in progress (see
// StderrCapture) must not swallow the last line.
int standardError = STDERR_FILENO;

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
    char line[kMaxLine];
    const int length =
        std::snprintf(line, sizeof line, "%s: the connection to the display was lost\n",
                      program_invocation_short_name);
    if (length > 0) {
        // Nothing is left to do when it cannot be written.
        [[maybe_unused]] const ssize_t written = ::write(
            standardError, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
    }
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
        const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        standardError = copy >= 0 ? copy : STDERR_FILENO;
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
    if (standardError != STDERR_FILENO)
        ::close(standardError);
    standardError = STDERR_FILENO;
}

} // namespace DisplayLoss
