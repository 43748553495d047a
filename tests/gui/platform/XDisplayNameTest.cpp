// The local X socket behind a display name: only a display on this machine
// has one, and a name that merely looks like one must not be taken for it.
#include "ui/platform/XDisplayName.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct DisplayCase
{
    const char16_t *display;
    const char *socket; // empty: not a local display
};

const DisplayCase kDisplays[] = {
    {u":0", "/tmp/.X11-unix/X0"},
    {u":1", "/tmp/.X11-unix/X1"},
    {u":1.0", "/tmp/.X11-unix/X1"},
    {u":12.3", "/tmp/.X11-unix/X12"},
    {u"unix:7", "/tmp/.X11-unix/X7"},
    {u"unix:7.1", "/tmp/.X11-unix/X7"},
    {u"", ""},
    {u":", ""},
    {u"1", ""},
    {u":1.", ""},
    {u":.0", ""},
    {u":1.0.0", ""},
    {u":1x", ""},
    {u": 1", ""},
    {u":-1", ""},
    {u"localhost:1", ""},
    {u"host.example:0.0", ""},
    {u"tcp/localhost:1", ""},
    {u"unix/:1", ""},
    {u"UNIX:1", ""},
    {u"unix::1", ""},
    {u"::1", ""},
    // Digits of another script are no display number.
    {u":\u0661", ""},
    {u":\uff11", ""},
};

TEST(XDisplayName, LocalSocketOnlyForADisplayOfThisMachine)
{
    for (const DisplayCase &c : kDisplays) {
        const QString display = QString::fromUtf16(c.display);
        EXPECT_EQ(LocalXSocketPath(display), QByteArray(c.socket)) << qPrintable(display);
    }
}

} // namespace
