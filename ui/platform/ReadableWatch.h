// Runs a function whenever a file descriptor becomes readable, from the
// event loop of the thread that made the watch.
//
// Under Qt's GLib event loop the descriptor is a source of its own in the
// loop's main context, dispatched straight to the function; elsewhere it is a
// QSocketNotifier. A timer's wake-up then costs no event object, no trip
// through the application's event filters and no signal. The source may be
// dispatched again from a nested loop the function opens.
#pragma once

#include <functional>
#include <memory>

class ReadableWatch
{
public:
    // Disabled until Enable is called.
    ReadableWatch(int fd, std::function<void()> onReadable);
    ~ReadableWatch();
    ReadableWatch(const ReadableWatch &) = delete;
    ReadableWatch &operator=(const ReadableWatch &) = delete;

    void SetEnabled(bool enabled);

private:
    class Glib;
    class Notifier;
    struct Backend;
    std::unique_ptr<Backend> backend_;
};
