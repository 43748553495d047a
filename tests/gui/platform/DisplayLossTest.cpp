// The display's loss reported while a frame's embedded stream decodes on
// another thread: the one line still reaches the process's standard error,
// and the process ends with status 1.
#include "ui/platform/DisplayLoss.h"

#include "Fixtures.h"
#include "bmp/bmp.h"
#include "bmp_writer.h"
#include "ui/picture/EmbeddedStream.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// Large enough that decoding it takes far longer than reporting the loss.
constexpr int kSide = 1024;

// A PNG of noise, which compresses poorly and so decodes slowly.
bmp::Image DecodedFrameHoldingPng()
{
    QImage noise(kSide, kSide, QImage::Format_ARGB32);
    auto *pixels = reinterpret_cast<quint32 *>(noise.bits());
    QRandomGenerator random(1);
    random.fillRange(pixels, static_cast<qsizetype>(noise.sizeInBytes() / 4));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");

    bmptest::BmpFile file;
    file.info.bitCount = 0;
    file.info.compression = bmptest::kPng;
    file.info.imageSize = static_cast<std::uint32_t>(png.size());
    file.pixels.assign(png.begin(), png.end());
    const bmptest::Bytes bytes = file.write();
    bmp::Result result = bmp::decode(bytes);
    EXPECT_TRUE(result.ok);
    return std::move(result.image);
}

bool EndsWithTheOneLine(const std::string &errors)
{
    const std::string line =
        std::string(program_invocation_short_name) + ": the connection to the display was lost\n";
    std::size_t count = 0;
    for (std::size_t at = errors.find(line); at != std::string::npos;
         at = errors.find(line, at + 1))
        ++count;
    return count == 1 && errors.ends_with(line);
}

} // namespace

TEST(DisplayLossDeathTest, TheLineReachesStandardErrorWhileAnEmbeddedStreamDecodes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bmp::Image frame = DecodedFrameHoldingPng();
    ASSERT_EQ(frame.embedded, bmp::Embedded::Png);
    EXPECT_EXIT(
        {
            DisplayLoss::Watch();
            std::atomic<int> started{0};
            std::thread decoder([&] {
                for (;;) {
                    ++started;
                    QString reason;
                    DecodeEmbeddedStream(frame, &reason);
                }
            });
            // The report comes halfway through the second decoding, by the
            // length of the first: well inside it, however slow the machine.
            const auto waitFor = [&](int count) {
                while (started < count)
                    std::this_thread::yield();
                return std::chrono::steady_clock::now();
            };
            const auto first = waitFor(1);
            const auto second = waitFor(2);
            std::this_thread::sleep_for((second - first) / 2);
            // What Qt's Wayland platform reports when its connection breaks.
            qWarning("The Wayland connection broke. Did the Wayland compositor die?");
            decoder.join();
        },
        ::testing::ExitedWithCode(1), ::testing::Truly(EndsWithTheOneLine));
}
