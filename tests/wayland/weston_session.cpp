#include "weston_session.h"

#include "scratch.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

const std::string kSocketName = "wayland-anim-test";
constexpr int kDriverFd = 3; // where the child receives Launch::passedFd
// The driver sends 0xAARRGGBB pixels; captures hold 0xRRGGBB.
constexpr std::uint32_t kRgb = 0xffffff;

// No screen lock, no panel over the windows, and a background unlike any
// colour of the window or the test frames.
constexpr const char *kConfiguration = "[core]\n"
                                       "idle-time=0\n"
                                       "[shell]\n"
                                       "panel-position=none\n"
                                       "background-color=0xff204060\n"
                                       "[input-method]\n"
                                       "path=\n";

std::filesystem::path makeRuntimeDirectory(const std::filesystem::path &scratch)
{
    const auto runtime = scratch / "runtime";
    std::filesystem::create_directories(runtime);
    // Wayland requires the runtime directory to be the user's alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return runtime;
}

View parseView(const std::string &line)
{
    std::istringstream fields(line);
    View view;
    fields >> view.pid >> view.place.x >> view.place.y >> view.place.width >> view.place.height >>
        view.role >> view.appId;
    if (!fields)
        throw std::runtime_error("weston's driver describes a view as \"" + line + "\"");
    fields.get(); // the space before the title
    std::getline(fields, view.title);
    return view;
}

} // namespace

WestonSession::WestonSession(const std::filesystem::path &scratch)
    : logFile_(scratch / "weston.log")
{
    const auto runtime = makeRuntimeDirectory(scratch);
    const auto configuration = scratch / "weston.ini";
    // Weston cuts a module's path at 256 bytes: it loads the driver through a
    // short link, wherever the build tree lies.
    const auto driver = scratch / "driver.so";
    std::filesystem::create_symlink(WESTON_DRIVER_MODULE, driver);
    std::ofstream(configuration) << kConfiguration;

    Environment environment = privateEnvironment(scratch);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    clientEnvironment_ = environment;
    clientEnvironment_.insert(clientEnvironment_.end(),
                              {"WAYLAND_DISPLAY=" + kSocketName, "QT_QPA_PLATFORM=wayland"});
    environment.push_back("WESTON_DRIVER_FD=" + std::to_string(kDriverFd));

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("socketpair: " + std::string(std::strerror(errno)));
    driver_ = std::make_unique<DriverConnection>(ends[0]);
    try {
        compositor_ = std::make_unique<ChildProcess>(Launch{
            .argv = {"weston", "--backend=headless-backend.so", "--use-pixman",
                     "--width=" + std::to_string(kScreen.width),
                     "--height=" + std::to_string(kScreen.height), "--socket=" + kSocketName,
                     "--config=" + configuration.string(), "--modules=" + driver.string(),
                     "--log=" + logFile_.string()},
            .environment = environment,
            .passedFd = ends[1],
            .signalOnTestDeath = SIGTERM, // lets it take its socket away
        });
    } catch (...) {
        close(ends[1]);
        throw;
    }
    close(ends[1]); // weston holds the only other end now, so its exit is seen
    // Weston's event loop answers only once the socket listens and the
    // driver's seat is there.
    views();
}

std::vector<View> WestonSession::views()
{
    const int count = std::stoi(driver_->request("views"));
    std::vector<View> views;
    for (int i = 0; i < count; ++i)
        views.push_back(parseView(driver_->readLine()));
    return views;
}

void WestonSession::movePointer(Point to)
{
    driver_->request("move " + std::to_string(to.x) + " " + std::to_string(to.y));
}

void WestonSession::pressButton()
{
    driver_->request("press");
}

void WestonSession::releaseButton()
{
    driver_->request("release");
}

Image WestonSession::grab(const Rect &area)
{
    const std::string size =
        driver_->request("grab " + std::to_string(area.x) + " " + std::to_string(area.y) + " " +
                         std::to_string(area.width) + " " + std::to_string(area.height));
    if (size != std::to_string(area.width) + " " + std::to_string(area.height))
        throw std::runtime_error("weston's driver grabs " + size + " for " + toString(area));
    Image image(area.width, area.height, 0);
    driver_->readBytes(image.pixels.data(), image.pixels.size() * sizeof image.pixels[0]);
    for (std::uint32_t &pixel : image.pixels)
        pixel &= kRgb;
    return image;
}

} // namespace e2e
