// Start-up marks for the start-up benchmark: loaded into a program with
// LD_PRELOAD, it notes the CLOCK_MONOTONIC time at which the program first
// reaches each step of its start (entering main, connecting to the X server,
// the Qt application built, the fonts listed, the first frame file opened,
// the window shown and mapped, the event loop entered) and writes one line
// "NAME NANOSECONDS" per step to the file named by STARTUP_MARKS_FILE.
//
// Each mark wraps a function the program calls anyway and passes the call
// on unchanged, so the program under test is the unmodified binary; only
// the first call of each is noted (of map requests, each window's), and a
// note is one clock read and one write.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int marksFd = -1;

std::int64_t monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

void noteAlways(const char *name)
{
    if (marksFd < 0)
        return;
    char line[96];
    const int length =
        std::snprintf(line, sizeof line, "%s %lld\n", name, static_cast<long long>(monotonicNs()));
    if (length > 0)
        (void)!write(marksFd, line, static_cast<std::size_t>(length));
}

void note(std::atomic_flag &once, const char *name)
{
    if (!once.test_and_set())
        noteAlways(name);
}

template <class Function> Function next(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Whether `path` names the first frame file, in any directory, opened by
// the main thread: a program that reads its frames ahead on another thread
// opens them again as its window is built, which is the step measured.
bool isFirstFrame(const char *path)
{
    if (path == nullptr || gettid() != getpid())
        return false;
    const char *base = std::strrchr(path, '/');
    return std::strcmp(base ? base + 1 : path, "ris1.bmp") == 0;
}

std::atomic_flag mainMark, connectMark, connectedMark, qtAppMark, fontInitMark, fontInitDoneMark,
    fontListMark, fontListDoneMark, frameMark, showMark, execMark, bridgeMark, bridgeDoneMark,
    iconMark, iconDoneMark;

// Map requests noted at most: a program that maps and unmaps windows as it
// runs writes no more than these.
constexpr int kMaxMapRequestsNoted = 16;
std::atomic<int> mapRequestsNoted{0};

using Main = int (*)(int, char **, char **);
Main realMain = nullptr;

int markedMain(int argc, char **argv, char **env)
{
    note(mainMark, "main");
    // The program's children (a helper it runs) are not measured.
    unsetenv("LD_PRELOAD");
    return realMain(argc, argv, env);
}

__attribute__((constructor)) void openMarks()
{
    const char *file = std::getenv("STARTUP_MARKS_FILE");
    if (file != nullptr && *file != '\0')
        marksFd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

} // namespace

extern "C" {

int __libc_start_main(Main main, int argc, char **argv, void (*init)(), void (*fini)(),
                      void (*rtldFini)(), void *stackEnd)
{
    using Start = int (*)(Main, int, char **, void (*)(), void (*)(), void (*)(), void *);
    realMain = main;
    return next<Start>("__libc_start_main")(markedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

struct xcb_connection_t;
xcb_connection_t *xcb_connect(const char *display, int *screen)
{
    using Connect = xcb_connection_t *(*)(const char *, int *);
    note(connectMark, "xcb_connect");
    xcb_connection_t *connection = next<Connect>("xcb_connect")(display, screen);
    note(connectedMark, "xcb_connected");
    return connection;
}

struct xcb_void_cookie_t
{
    unsigned int sequence;
};
// Noted for each window, as "map_request_of_WINDOW": a program may map
// windows of its own inside its top-level one first, and the run script
// keeps the mark of the window the server reported mapped.
xcb_void_cookie_t xcb_map_window(xcb_connection_t *connection, std::uint32_t window)
{
    using Map = xcb_void_cookie_t (*)(xcb_connection_t *, std::uint32_t);
    if (mapRequestsNoted.fetch_add(1) < kMaxMapRequestsNoted) {
        char name[40];
        std::snprintf(name, sizeof name, "map_request_of_0x%x", window);
        noteAlways(name);
    }
    return next<Map>("xcb_map_window")(connection, window);
}

int FcInit()
{
    note(fontInitMark, "FcInit");
    const int done = next<int (*)()>("FcInit")();
    note(fontInitDoneMark, "FcInit_done");
    return done;
}

void *FcFontList(void *config, void *pattern, void *objects)
{
    using List = void *(*)(void *, void *, void *);
    note(fontListMark, "FcFontList");
    void *fonts = next<List>("FcFontList")(config, pattern, objects);
    note(fontListDoneMark, "FcFontList_done");
    return fonts;
}

int open64(const char *path, int flags, ...);
int open(const char *path, int flags, ...)
{
    if (isFirstFrame(path))
        note(frameMark, "first_frame_file");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    return next<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    if (isFirstFrame(path))
        note(frameMark, "first_frame_file");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    return next<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

int openat(int directory, const char *path, int flags, ...)
{
    if (isFirstFrame(path))
        note(frameMark, "first_frame_file");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    return next<int (*)(int, const char *, int, ...)>("openat")(directory, path, flags, mode);
}

} // extern "C"

// The Qt steps both Qt programs pass: the application object built, the
// window shown, the event loop entered. Declared with the signatures Qt
// exports them with; the classes are opaque here.
class QApplication
{
public:
    QApplication(int &argc, char **argv, int flags);
    static int exec();
};
class QString;
class QIcon
{
public:
    QIcon(const QIcon &other);
    ~QIcon();
    static QIcon fromTheme(const QString &name, const QIcon &fallback);

private:
    void *d;
};
class QSpiAccessibleBridge
{
public:
    QSpiAccessibleBridge();
};
class QWidget
{
public:
    void show();
};

QApplication::QApplication(int &argc, char **argv, int flags)
{
    using Construct = void (*)(QApplication *, int &, char **, int);
    next<Construct>("_ZN12QApplicationC1ERiPPci")(this, argc, argv, flags);
    note(qtAppMark, "qt_application");
}

int QApplication::exec()
{
    note(execMark, "event_loop");
    return next<int (*)()>("_ZN12QApplication4execEv")();
}

void QWidget::show()
{
    note(showMark, "show");
    next<void (*)(QWidget *)>("_ZN7QWidget4showEv")(this);
}

// Qt's AT-SPI bridge, made on the first accessibility event: it connects to
// the session bus.
QSpiAccessibleBridge::QSpiAccessibleBridge()
{
    note(bridgeMark, "accessibility_bridge");
    next<void (*)(QSpiAccessibleBridge *)>("_ZN20QSpiAccessibleBridgeC1Ev")(this);
    note(bridgeDoneMark, "accessibility_bridge_done");
}

// An icon looked up in the desktop's icon theme, as for a window's icon.
QIcon QIcon::fromTheme(const QString &name, const QIcon &fallback)
{
    using FromTheme = QIcon (*)(const QString &, const QIcon &);
    struct Done
    {
        ~Done() { note(iconDoneMark, "theme_icon_done"); }
    } done;
    note(iconMark, "theme_icon");
    return next<FromTheme>("_ZN5QIcon9fromThemeERK7QStringRKS_")(name, fallback);
}
