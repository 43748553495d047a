// Requests written straight to an xcb connection's socket, mixed with xcb's
// own, on a private X server: they keep their order, xcb's replies stay
// matched to its requests however many are written, and a server that goes
// away is reported rather than ending the writer's process.
#include "scratch.h"
#include "ui/platform/XcbSocketWriter.h"
#include "wait_for.h"
#include "x_session.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace e2e {
namespace {

constexpr std::uint16_t kSide = 4;
constexpr std::uint32_t kRed = 0xff0000;

// The server's sequence numbers have 16 bits: more requests than that.
constexpr int kManyRequests = 70'000;

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// A request with no reply and no effect.
const xcb_no_operation_request_t kNoOperation{XCB_NO_OPERATION, 0, 1};

class SocketWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch_ = makeScratchDirectory();
        session_ = std::make_unique<XSession>(WindowManager::Without, scratch_);
        c = xcb_connect(session_->displayName().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root = screen->root;
        depth = screen->root_depth;
    }
    void TearDown() override
    {
        xcb_disconnect(c);
        session_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    // A pixmap of kSide × kSide filled with `colour`, made through xcb.
    xcb_pixmap_t filledPixmap(std::uint32_t colour)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, depth, pixmap, root, kSide, kSide);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all{0, 0, kSide, kSide};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
        xcb_free_gc(c, gc);
        return pixmap;
    }

    // The reply to xcb's request, or null when none is matched to it in
    // time: a reply that xcb placed on another request never comes.
    template <class T, class Cookie> Reply<T> replyTo(Cookie cookie)
    {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        xcb_flush(c);
        waitFor([&] { return xcb_poll_for_reply(c, cookie.sequence, &reply, &error) != 0; });
        std::free(error);
        return Reply<T>(static_cast<T *>(reply));
    }

    std::uint32_t pixelAt(xcb_pixmap_t pixmap)
    {
        const auto image = replyTo<xcb_get_image_reply_t>(
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, 1, 1, ~0u));
        if (!image || xcb_get_image_data_length(image.get()) < 4)
            return 0;
        return *reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(image.get())) & 0xffffff;
    }

    bool inputFocusAnswered()
    {
        return replyTo<xcb_get_input_focus_reply_t>(xcb_get_input_focus(c)) != nullptr;
    }

    std::filesystem::path scratch_;
    std::unique_ptr<XSession> session_;
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    std::uint8_t depth = 0;
};

TEST_F(SocketWriter, CopiesKeepTheirPlaceAmongXcbsRequests)
{
    const xcb_pixmap_t red = filledPixmap(kRed);
    const xcb_pixmap_t target = filledPixmap(0);
    const xcb_gcontext_t black = xcb_generate_id(c);
    const std::uint32_t blackPixel = 0;
    xcb_create_gc(c, black, target, XCB_GC_FOREGROUND, &blackPixel);
    XcbSocketWriter writer(c);
    xcb_copy_area_request_t copy{};
    copy.major_opcode = XCB_COPY_AREA;
    copy.length = sizeof copy / 4;
    copy.src_drawable = red;
    copy.dst_drawable = target;
    copy.gc = black;
    copy.width = kSide;
    copy.height = kSide;
    ASSERT_TRUE(writer.Send(&copy, sizeof copy));
    EXPECT_EQ(pixelAt(target), kRed) << "the copy came before the fills, or not at all";
    // xcb has its socket back for the image; the fill it holds goes first.
    const xcb_rectangle_t all{0, 0, kSide, kSide};
    xcb_poly_fill_rectangle(c, target, black, 1, &all);
    ASSERT_TRUE(writer.Send(&copy, sizeof copy));
    EXPECT_EQ(pixelAt(target), kRed) << "the copy came before the fill that xcb held";
}

TEST_F(SocketWriter, XcbsRepliesStayMatchedAfterMoreRequestsThanSequenceNumbers)
{
    XcbSocketWriter writer(c);
    for (int request = 0; request < kManyRequests; ++request)
        ASSERT_TRUE(writer.Send(&kNoOperation, sizeof kNoOperation)) << "request " << request;
    EXPECT_TRUE(inputFocusAnswered()) << "xcb lost count of its requests";
}

TEST_F(SocketWriter, XcbCarriesOnAfterTheWriterHoldingItsSocketIsGone)
{
    auto writer = std::make_unique<XcbSocketWriter>(c);
    ASSERT_TRUE(writer->Send(&kNoOperation, sizeof kNoOperation));
    writer.reset();
    // A writer that kept the socket would now be called back, freed.
    EXPECT_TRUE(inputFocusAnswered());
    EXPECT_EQ(xcb_connection_has_error(c), 0);
}

TEST_F(SocketWriter, AServerGoneIsReportedAndEndsNothing)
{
    XcbSocketWriter writer(c);
    ASSERT_TRUE(writer.Send(&kNoOperation, sizeof kNoOperation));
    session_->killServer();
    // The socket may take a request or two before the kernel tells of the
    // closed end; none of them may raise SIGPIPE.
    bool refused = false;
    for (int request = 0; request < kManyRequests && !refused; ++request)
        refused = !writer.Send(&kNoOperation, sizeof kNoOperation);
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace e2e
