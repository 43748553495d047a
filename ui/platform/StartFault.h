// Qt's X11 platform uses the replies to its start-up requests without
// checking them: when the X server dies in between, it faults on a reply that
// never came. While a guard lives, a fault with Qt's connection closed by the
// X server ends the program as the display's loss (one line, status 1); any
// other fault stays the crash it is.
#pragma once

#include <QString>
#include <csignal>
#include <sys/un.h>

class StartFault
{
public:
    // `display` is the X display Qt opens (":1", "unix:1"); for any other
    // kind of display the guard does nothing.
    explicit StartFault(const QString &display);
    ~StartFault();
    StartFault(const StartFault &) = delete;
    StartFault &operator=(const StartFault &) = delete;

private:
    bool guarding_ = false;
    struct sigaction previousSegv_
    {};
    struct sigaction previousBus_
    {};
};
