// The animation window built as the program builds it, in a scratch
// directory holding the frames a test chooses.
#pragma once

#include "Fixtures.h"
#include "app/Unit1.h"
#include "ui/TApplication.h"

#include <gtest/gtest.h>
#include <optional>

// Frame k: a (20 + 10k) square of its own colour on a magenta background,
// with a magenta dot inside.
QImage NumberedFrame(int k);
QRgb FrameColor(int k);
inline constexpr QRgb kKeyColor = 0xFFFF00FF;
// The window's background colour.
QRgb BackgroundColor();

class WindowTest : public testing::Test
{
protected:
    // Writes the eight frames, but for `missing` and those a test wrote
    // already, and builds the window.
    void Build(std::optional<int> missing = std::nullopt);
    void TearDown() override;

    // The frame number (1..8) Im1 shows, 0 for none, -1 for another picture.
    int ShownFrame() const;
    // The client area as drawn.
    QImage Screen() const;

    ScratchDirectory dir;
    ErrorRecorder errors;
};
