// Rewrites one frame file again and again, in place and by a rename, while
// the watcher of --watch follows the folder, and prints the time from the
// end of each write to the moment the frame holds the new picture: median
// and worst, against the bound of 200 ms.
//
//   reload_latency [ROUNDS]    (default 20 of each way of writing)
#include "app/FrameWatcher.h"
#include "app/Unit1.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 145;
constexpr int kChanged = 3; // ris5.bmp
constexpr int kDefaultRounds = 20;
constexpr int kPatienceMs = 5000;
constexpr double kBoundMs = 200;

QString FileOf(int k)
{
    return QStringLiteral("ris%1.bmp").arg(2 * k - 1);
}

QByteArray Frame(QRgb colour)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QFile::remove(QStringLiteral(".encode.bmp"));
    image.save(QStringLiteral(".encode.bmp"), "BMP");
    QFile file(QStringLiteral(".encode.bmp"));
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return bytes;
}

bool Write(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

struct Way
{
    const char *name;
    std::function<bool(const QByteArray &)> write;
};

// Milliseconds from the end of each write until the frame changed; a round
// whose picture never came is left out and counted.
std::vector<double> Measure(const Way &way, int rounds, int &missed)
{
    std::vector<double> latencies;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = Frame(qRgb(round * 11 % 256, 40, 200));
        const uchar *before = Frames[kChanged - 1]->Image().constBits();
        if (!way.write(bytes)) {
            std::fprintf(stderr, "reload_latency: cannot write %s\n", way.name);
            std::exit(1);
        }
        const Clock::time_point written = Clock::now();
        const QDeadlineTimer deadline(kPatienceMs);
        while (Frames[kChanged - 1]->Image().constBits() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const std::chrono::duration<double, std::milli> took = Clock::now() - written;
        if (Frames[kChanged - 1]->Image().constBits() == before)
            ++missed;
        else
            latencies.push_back(took.count());
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    for (int k = 1; k <= 8; ++k) {
        if (!Write(FileOf(k), Frame(qRgb(20 * k, 100, 100))))
            return 1;
        Frames[k - 1] = new TBitmap;
        Frames[k - 1]->LoadFromFile(FileOf(k));
    }
    const FrameWatcher watcher(nullptr);
    const Way ways[] = {
        {"written in place", [](const QByteArray &b) { return Write(FileOf(kChanged), b); }},
        {"renamed into place",
         [](const QByteArray &b) {
             return Write(QStringLiteral(".new.bmp"), b) &&
                    std::rename(".new.bmp", FileOf(kChanged).toLocal8Bit().constData()) == 0;
         }},
    };
    std::printf("%-20s %8s %8s %8s %8s %7s\n", "write", "rounds", "median", "worst", "bound",
                "missed");
    bool within = true;
    for (const Way &way : ways) {
        int missed = 0;
        const std::vector<double> ms = Measure(way, rounds, missed);
        const double median = ms.empty() ? 0 : ms[ms.size() / 2];
        const double worst = ms.empty() ? 0 : ms.back();
        within = within && missed == 0 && worst <= kBoundMs;
        std::printf("%-20s %8d %6.1fms %6.1fms %6.0fms %7d\n", way.name, rounds, median, worst,
                    kBoundMs, missed);
    }
    std::printf("settle interval %d ms; %s\n", FrameWatcher::kSettleMs,
                within ? "every reload within the bound" : "MISS: a reload beyond the bound");
    return 0;
}
