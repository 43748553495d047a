/*
 * Calls a function when a descriptor polls readable, through a backend that the constructor picks
 * once and that stays for the watch's lifetime. Both backends register the descriptor at once but
 * start switched off; SetEnabled then only changes what is polled for. The function runs inside
 * the event loop's dispatch.
 */
#include "ui/platform/ReadableWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <glib.h>

struct ReadableWatch::Backend
{
    virtual ~Backend() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

class ReadableWatch::Glib final : public Backend
{
public:
    Glib(int fd, std::function<void()> onReadable)
    {
        // GLib allocates the whole Source as raw memory and runs no C++ constructor, so the
        // function is held by pointer and created separately.
        source_ = reinterpret_cast<Source *>(g_source_new(&kFunctions, sizeof(Source)));
        source_->onReadable = new std::function<void()>(std::move(onReadable));
        // No condition is asked for yet; the tag lets SetEnabled switch G_IO_IN on and off later.
        tag_ = g_source_add_unix_fd(&source_->base, fd, GIOCondition(0));
        g_source_set_can_recurse(&source_->base, TRUE);
        g_source_attach(&source_->base, g_main_context_default());
    }
    ~Glib() override
    {
        // Destroying detaches the source from its context, and the unref drops the reference from
        // g_source_new. Finalize frees the function only when the last reference goes, and GLib
        // holds one of its own during a dispatch.
        g_source_destroy(&source_->base);
        g_source_unref(&source_->base);
    }
    void SetEnabled(bool enabled) override
    {
        g_source_modify_unix_fd(&source_->base, tag_, enabled ? G_IO_IN : GIOCondition(0));
    }

private:
    struct Source
    {
        // Must stay the first member: the casts between GSource and Source rely on both having the
        // same address.
        GSource base;
        std::function<void()> *onReadable;
    };

    static gboolean Dispatch(GSource *source, GSourceFunc, gpointer)
    {
        (*reinterpret_cast<Source *>(source)->onReadable)();
        // Keeps the source attached. Polling reports a state, so a function that leaves data
        // unread is called again on the next pass.
        return G_SOURCE_CONTINUE;
    }
    static void Finalize(GSource *source) { delete reinterpret_cast<Source *>(source)->onReadable; }

    // Without prepare and check, GLib dispatches the source when its
    // descriptor polls readable.
    static inline GSourceFuncs kFunctions{nullptr,         nullptr, &Glib::Dispatch,
                                          &Glib::Finalize, nullptr, nullptr};

    Source *source_ = nullptr;
    gpointer tag_ = nullptr;
};

class ReadableWatch::Notifier final : public Backend
{
public:
    Notifier(int fd, std::function<void()> onReadable) : notifier_(fd, QSocketNotifier::Read)
    {
        // A QSocketNotifier starts enabled, so it is switched off to match the other backend.
        notifier_.setEnabled(false);
        QObject::connect(&notifier_, &QSocketNotifier::activated, std::move(onReadable));
    }
    void SetEnabled(bool enabled) override { notifier_.setEnabled(enabled); }

private:
    QSocketNotifier notifier_;
};

ReadableWatch::ReadableWatch(int fd, std::function<void()> onReadable)
{
    // Qt's GLib loop runs the main thread's sources from GLib's default
    // context; a thread of its own, or another loop, gets a notifier.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QCoreApplication *application = QCoreApplication::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib") && application &&
        QThread::currentThread() == application->thread())
        backend_ = std::make_unique<Glib>(fd, std::move(onReadable));
    else
        backend_ = std::make_unique<Notifier>(fd, std::move(onReadable));
}

// Defined here because the unique_ptr needs the complete Backend to delete it.
ReadableWatch::~ReadableWatch() = default;

void ReadableWatch::SetEnabled(bool enabled)
{
    backend_->SetEnabled(enabled);
}
