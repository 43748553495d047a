/* A weston module that lets a test drive the compositor the way a user and
 * a camera would: it adds a seat with a pointer whose motion and buttons the
 * test sends, lists the windows on the screen and reads back the output's
 * pixels. Headless weston has no input devices of its own.
 *
 * The test passes one end of a stream socket as the descriptor named by
 * WESTON_DRIVER_FD and writes one command a line; every command gets one
 * reply line, "ok ..." or "error <reason>":
 *
 *   views             "ok N", then N lines "PID X Y WIDTH HEIGHT ROLE TITLE",
 *                     one for each view on the screen, topmost first (PID 0:
 *                     weston's own; ROLE "-": none; TITLE may be empty)
 *   move X Y          pointer to the global position X,Y
 *   press / release   the left button
 *   grab X Y W H      "ok W H", then W*H native-endian 0xAARRGGBB pixels,
 *                     rows from the top, of that global rectangle
 *
 * When the test closes its end, weston exits. */
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <libweston/zalloc.h>
#include <linux/input-event-codes.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server-core.h>
#include <weston/weston.h>

/* Part of libweston's exported ABI for input backends; its installed
 * headers do not declare them. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
void weston_seat_release(struct weston_seat *seat);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);

#define DRIVER_FD_VARIABLE "WESTON_DRIVER_FD"
#define SEAT_NAME "driver"
/* Longer than any command line. */
#define COMMAND_CAPACITY 256
/* Longer than any reply line: titles and app ids are cut to their limits. */
#define REPLY_CAPACITY 1024
#define TITLE_LIMIT 512
#define APP_ID_LIMIT 128
/* Bytes of a pixel as grabbed (PIXMAN_a8r8g8b8). */
#define PIXEL_SIZE 4

struct driver
{
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int fd;
    struct wl_event_source *source;
    struct wl_listener compositor_destroyed;
    char command[COMMAND_CAPACITY];
    size_t command_length;
};

static bool write_all(int fd, const void *data, size_t size)
{
    const char *bytes = data;
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t)written;
    }
    return true;
}

static bool reply(struct driver *driver, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

static bool reply(struct driver *driver, const char *format, ...)
{
    char line[REPLY_CAPACITY];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0 || (size_t)length >= sizeof line - 1)
        return false;
    line[length] = '\n';
    return write_all(driver->fd, line, (size_t)length + 1);
}

static pid_t client_of(struct weston_surface *surface)
{
    pid_t pid = 0;
    if (surface->resource)
        wl_client_get_credentials(wl_resource_get_client(surface->resource), &pid, NULL, NULL);
    return pid;
}

/* The window title on one line, cut to its limit. */
static void title_of(struct weston_surface *surface, char title[TITLE_LIMIT + 1])
{
    const char *text = NULL;
    if (weston_surface_is_desktop_surface(surface))
        text = weston_desktop_surface_get_title(weston_surface_get_desktop_surface(surface));
    snprintf(title, TITLE_LIMIT + 1, "%s", text ? text : "");
    for (char *c = title; *c; ++c)
        if (*c == '\n' || *c == '\r')
            *c = ' ';
}

/* The window's app id as one word ("-" for none), cut to its limit. */
static void app_id_of(struct weston_surface *surface, char app_id[APP_ID_LIMIT + 1])
{
    const char *text = NULL;
    if (weston_surface_is_desktop_surface(surface))
        text = weston_desktop_surface_get_app_id(weston_surface_get_desktop_surface(surface));
    snprintf(app_id, APP_ID_LIMIT + 1, "%s", text && *text ? text : "-");
    for (char *c = app_id; *c; ++c)
        if (isspace((unsigned char)*c))
            *c = '_';
}

static bool list_views(struct driver *driver)
{
    struct weston_view *view;
    int count = 0;
    wl_list_for_each(view, &driver->compositor->view_list, link) count++;
    if (!reply(driver, "ok %d", count))
        return false;
    wl_list_for_each(view, &driver->compositor->view_list, link)
    {
        float x = 0, y = 0;
        weston_view_to_global_float(view, 0, 0, &x, &y);
        const char *role = view->surface->role_name;
        char app_id[APP_ID_LIMIT + 1], title[TITLE_LIMIT + 1];
        app_id_of(view->surface, app_id);
        title_of(view->surface, title);
        if (!reply(driver, "%d %d %d %d %d %s %s %s", (int)client_of(view->surface), (int)x, (int)y,
                   view->surface->width, view->surface->height, role && *role ? role : "-", app_id,
                   title))
            return false;
    }
    return true;
}

static struct weston_output *output_holding(struct weston_compositor *compositor, int x, int y,
                                            int width, int height)
{
    struct weston_output *output;
    wl_list_for_each(output, &compositor->output_list, link)
    {
        if (x >= output->x && y >= output->y && x + width <= output->x + output->width &&
            y + height <= output->y + output->height)
            return output;
    }
    return NULL;
}

static bool grab(struct driver *driver, int x, int y, int width, int height)
{
    struct weston_output *output = output_holding(driver->compositor, x, y, width, height);
    if (width <= 0 || height <= 0 || !output)
        return reply(driver, "error the rectangle is not inside one output");
    const size_t size = (size_t)width * (size_t)height * PIXEL_SIZE;
    void *pixels = malloc(size);
    if (!pixels)
        return reply(driver, "error out of memory");
    bool sent;
    if (driver->compositor->renderer->read_pixels(
            output, PIXMAN_a8r8g8b8, pixels, (uint32_t)(x - output->x), (uint32_t)(y - output->y),
            (uint32_t)width, (uint32_t)height) < 0)
        sent = reply(driver, "error the renderer cannot read pixels");
    else
        sent = reply(driver, "ok %d %d", width, height) && write_all(driver->fd, pixels, size);
    free(pixels);
    return sent;
}

static bool press(struct driver *driver, enum wl_pointer_button_state state)
{
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_button(&driver->seat, &now, BTN_LEFT, state);
    notify_pointer_frame(&driver->seat);
    return reply(driver, "ok");
}

static bool move_pointer(struct driver *driver, int x, int y)
{
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_motion_absolute(&driver->seat, &now, x, y);
    notify_pointer_frame(&driver->seat);
    return reply(driver, "ok");
}

/* Returns false when the test can no longer be answered. */
static bool run_command(struct driver *driver, const char *command)
{
    int x, y, width, height;
    char end;
    if (strcmp(command, "views") == 0)
        return list_views(driver);
    if (strcmp(command, "press") == 0)
        return press(driver, WL_POINTER_BUTTON_STATE_PRESSED);
    if (strcmp(command, "release") == 0)
        return press(driver, WL_POINTER_BUTTON_STATE_RELEASED);
    if (sscanf(command, "move %d %d %c", &x, &y, &end) == 2)
        return move_pointer(driver, x, y);
    if (sscanf(command, "grab %d %d %d %d %c", &x, &y, &width, &height, &end) == 4)
        return grab(driver, x, y, width, height);
    return reply(driver, "error unknown command");
}

static void stop_listening(struct driver *driver)
{
    if (driver->source)
        wl_event_source_remove(driver->source);
    driver->source = NULL;
    if (driver->fd >= 0)
        close(driver->fd);
    driver->fd = -1;
}

static int on_readable(int fd, uint32_t mask, void *data)
{
    struct driver *driver = data;
    char *buffer = driver->command + driver->command_length;
    const ssize_t received = (mask & WL_EVENT_READABLE)
                                 ? read(fd, buffer, sizeof driver->command - driver->command_length)
                                 : 0;
    if (received < 0 && (errno == EINTR || errno == EAGAIN))
        return 0;
    bool answering = received > 0;
    if (answering)
        driver->command_length += (size_t)received;
    char *newline;
    while (answering && (newline = memchr(driver->command, '\n', driver->command_length))) {
        *newline = '\0';
        answering = run_command(driver, driver->command);
        const size_t used = (size_t)(newline + 1 - driver->command);
        driver->command_length -= used;
        memmove(driver->command, newline + 1, driver->command_length);
    }
    /* The rest of the line could not be told from a command. */
    if (answering && driver->command_length == sizeof driver->command) {
        reply(driver, "error command too long");
        answering = false;
    }
    if (!answering) {
        stop_listening(driver);
        weston_compositor_exit(driver->compositor);
    }
    return 0;
}

static void on_compositor_destroyed(struct wl_listener *listener, void *data)
{
    (void)data;
    struct driver *driver = wl_container_of(listener, driver, compositor_destroyed);
    stop_listening(driver);
    weston_seat_release(&driver->seat);
    free(driver);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *named = getenv(DRIVER_FD_VARIABLE);
    char *end = NULL;
    const long fd = named ? strtol(named, &end, 10) : -1;
    if (fd < 0 || !end || *end != '\0' || fcntl((int)fd, F_GETFD) < 0) {
        weston_log("driver: %s does not name an open descriptor\n", DRIVER_FD_VARIABLE);
        return -1;
    }
    /* Clients that weston starts must not hold the test's socket open. */
    fcntl((int)fd, F_SETFD, FD_CLOEXEC);

    struct driver *driver = zalloc(sizeof *driver);
    if (!driver)
        return -1;
    driver->compositor = compositor;
    driver->fd = (int)fd;
    weston_seat_init(&driver->seat, compositor, SEAT_NAME);
    if (weston_seat_init_pointer(&driver->seat) < 0) {
        weston_seat_release(&driver->seat);
        free(driver);
        return -1;
    }
    driver->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
                                          driver->fd, WL_EVENT_READABLE, on_readable, driver);
    if (!weston_compositor_add_destroy_listener_once(compositor, &driver->compositor_destroyed,
                                                     on_compositor_destroyed)) {
        stop_listening(driver);
        weston_seat_release(&driver->seat);
        free(driver);
        return -1;
    }
    return 0;
}
