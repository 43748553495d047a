#include "ui/platform/DisplayLoss.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The status of a program whose display went away.
constexpr int kDisplayLostStatus = 1;
// The line it writes, cut there (a program name is far shorter).
constexpr std::size_t kMaxLine = 256;
// How Qt's platforms begin their reports of a broken connection ("... broke.
// Did the Wayland compositor die?", "... experienced a fatal error", "...
// broke (error 1). Did the X11 server die?").
constexpr QLatin1StringView kLossReports[] = {QLatin1StringView("The Wayland connection "),
                                              QLatin1StringView("The X11 connection broke")};

std::atomic<bool> watching{false};
std::atomic<bool> armed{false};
// Taken by the first thread that ends the process.
std::atomic_flag ending = ATOMIC_FLAG_INIT;
struct wl_display;
using WaylandErrorOf = int (*)(wl_display *);

// Set when armed; read from any thread, by the message filter installed before.
std::atomic<xcb_connection_t *> x11Connection = nullptr;
std::atomic<wl_display *> waylandDisplay = nullptr;
std::atomic<WaylandErrorOf> waylandErrorOf = nullptr;
QtMessageHandler passOn = nullptr;

// A broken connection makes Qt fail on its way, with warnings of its own,
// before it notices what happened.
bool ConnectionBroken()
{
    xcb_connection_t *const x11 = x11Connection.load();
    wl_display *const wayland = waylandDisplay.load();
    const WaylandErrorOf errorOf = waylandErrorOf.load();
    return (x11 != nullptr && xcb_connection_has_error(x11) != 0) ||
           (wayland != nullptr && errorOf != nullptr && errorOf(wayland) != 0);
}

// The Wayland client library's error query, from the copy that Qt's Wayland
// platform has loaded. Not linked: on X11 the program never loads it.
WaylandErrorOf WaylandErrorQuery()
{
    void *library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library == nullptr
               ? nullptr
               : reinterpret_cast<WaylandErrorOf>(::dlsym(library, "wl_display_get_error"));
}

wl_display *WaylandDisplayOf(QGuiApplication *application)
{
    if (!application->platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native == nullptr ? nullptr
                             : static_cast<wl_display *>(native->nativeResourceForIntegration(
                                   QByteArrayLiteral("wl_display")));
}

void FilterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    DisplayLoss::EndOnLossReport(message);
    if (ConnectionBroken())
        return;
    if (passOn != nullptr)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

[[noreturn]] void EndNow()
{
    // Another thread may be ending the process for the same loss: it writes
    // the one line, and its _Exit ends this thread too.
    if (ending.test_and_set())
        for (;;)
            ::pause();
    char line[kMaxLine];
    const int length =
        std::snprintf(line, sizeof line, "%s: the connection to the display was lost\n",
                      program_invocation_short_name);
    if (length > 0) {
        // Nothing is left to do when it cannot be written.
        [[maybe_unused]] const ssize_t written = ::write(
            STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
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

void Watch()
{
    if (!watching.exchange(true)) {
        passOn = qInstallMessageHandler(FilterMessage);
        // Before Qt opens the display: the X server may die while Qt starts.
        XSetIOErrorHandler(EndOnIoError);
        // xcb writes its requests with writev, which raises SIGPIPE when the
        // server has gone before a read found it out: the process would end
        // on the signal, with no word. Ignored, the write fails, xcb marks the
        // connection broken and the loss is handled as any other. Writing to
        // a standard error that nobody reads any more fails the same way.
        std::signal(SIGPIPE, SIG_IGN);
    }
}

void EndForLoss()
{
    EndNow();
}

void EndOnLossReport(const QString &message)
{
    for (const QLatin1StringView report : kLossReports)
        if (message.startsWith(report))
            EndNow();
}

void Arm()
{
    if (!armed.exchange(true)) {
        Watch();
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            x11Connection = x11->connection();
        waylandDisplay = WaylandDisplayOf(qApp);
        if (waylandDisplay.load() != nullptr)
            waylandErrorOf = WaylandErrorQuery();
        // In the place of Qt's own, which it sets while it starts.
        XSetIOErrorHandler(EndOnIoError);
    }
    std::atexit(EndAtOnce);
}

void Disarm()
{
    if (!armed.exchange(false))
        return;
    if (watching.exchange(false)) {
        qInstallMessageHandler(passOn);
        XSetIOErrorHandler(nullptr);
    }
    x11Connection = nullptr;
    waylandDisplay = nullptr;
    waylandErrorOf = nullptr;
}

} // namespace DisplayLoss
