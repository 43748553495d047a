// The screen of an X connection found by its number in the connection's
// set-up, as the server sends it: screens of any length one after another,
// each with its depths and their visuals, after the vendor's name and the
// pixmap formats.
#include "ui/platform/XScreen.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct ScreenShape
{
    xcb_window_t root;
    // The number of visuals of each depth the screen allows.
    std::vector<int> visualsPerDepth;
};

// The protocol pads each list to a multiple of four bytes.
constexpr std::size_t kPad = 4;

// The bytes of a set-up listing `screens`, in words so that its structures
// are aligned as xcb's are.
class SetupBytes
{
public:
    SetupBytes(const std::string &vendor, int pixmapFormats,
               const std::vector<ScreenShape> &screens)
    {
        xcb_setup_t setup{};
        setup.status = 1;
        setup.vendor_len = static_cast<std::uint16_t>(vendor.size());
        setup.roots_len = static_cast<std::uint8_t>(screens.size());
        setup.pixmap_formats_len = static_cast<std::uint8_t>(pixmapFormats);
        Append(&setup, sizeof setup);
        Append(vendor.data(), vendor.size());
        Append(nullptr, (kPad - vendor.size() % kPad) % kPad);
        for (int i = 0; i < pixmapFormats; ++i) {
            xcb_format_t format{};
            format.depth = 24;
            format.bits_per_pixel = 32;
            Append(&format, sizeof format);
        }
        for (const ScreenShape &shape : screens) {
            xcb_screen_t screen{};
            screen.root = shape.root;
            screen.allowed_depths_len = static_cast<std::uint8_t>(shape.visualsPerDepth.size());
            Append(&screen, sizeof screen);
            for (const int visuals : shape.visualsPerDepth) {
                xcb_depth_t depth{};
                depth.depth = 24;
                depth.visuals_len = static_cast<std::uint16_t>(visuals);
                Append(&depth, sizeof depth);
                for (int v = 0; v < visuals; ++v) {
                    xcb_visualtype_t visual{};
                    visual.visual_id = shape.root + 1 + static_cast<xcb_visualid_t>(v);
                    Append(&visual, sizeof visual);
                }
            }
        }
        words_.resize((bytes_.size() + kPad - 1) / kPad);
        std::memcpy(words_.data(), bytes_.data(), bytes_.size());
    }

    const xcb_setup_t *Setup() const
    {
        return reinterpret_cast<const xcb_setup_t *>(words_.data());
    }

private:
    void Append(const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const unsigned char *>(data);
        if (bytes == nullptr)
            bytes_.insert(bytes_.end(), size, 0);
        else
            bytes_.insert(bytes_.end(), bytes, bytes + size);
    }

    std::vector<unsigned char> bytes_;
    std::vector<std::uint32_t> words_;
};

struct LookupCase
{
    int number;
    xcb_window_t root; // 0: no screen of that number
};

TEST(XScreen, EachScreenFoundByItsNumber)
{
    // Unlike in length: the vendor's name unpadded, screens of several
    // depths and of none.
    const SetupBytes setup("Vendor", 2,
                           {{0x100, {2, 0, 1}}, {0x200, {}}, {0x300, {3}}, {0x400, {1, 1}}});
    const LookupCase cases[] = {{0, 0x100}, {1, 0x200}, {2, 0x300}, {3, 0x400},
                                {4, 0},     {-1, 0},    {255, 0}};
    for (const LookupCase &c : cases) {
        const xcb_screen_t *screen = XScreenAt(setup.Setup(), c.number);
        if (c.root == 0) {
            EXPECT_EQ(screen, nullptr) << "screen " << c.number;
            continue;
        }
        ASSERT_NE(screen, nullptr) << "screen " << c.number;
        EXPECT_EQ(screen->root, c.root) << "screen " << c.number;
    }
}

TEST(XScreen, TheOnlyScreen)
{
    const SetupBytes setup("", 1, {{0x100, {1}}});
    const xcb_screen_t *screen = XScreenAt(setup.Setup(), 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->root, 0x100u);
    EXPECT_EQ(XScreenAt(setup.Setup(), 1), nullptr);
}

TEST(XScreen, NoneOffX11)
{
    const XScreen x = ApplicationXScreen();
    EXPECT_EQ(x.connection, nullptr);
    EXPECT_EQ(x.screen, nullptr);
}

} // namespace
