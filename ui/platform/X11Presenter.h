// Shows pictures in a control's place, in an X window of the program's own
// (X11ControlWindow), by copying pixmaps that live in the X server: each
// distinct picture is uploaded once, and showing it again is a single
// CopyArea request, with no pixels crossing the connection. That request is
// written straight to the connection's socket, the one system call a
// picture shown again costs.
#pragma once

#include "ui/platform/X11ControlWindow.h"
#include "ui/platform/XcbSocketWriter.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class X11Presenter
{
public:
    // A presenter in `control`'s place, or null when the application does
    // not run on X11 or the pixel format of the screen Qt shows its windows
    // on is not 32-bit little-endian TrueColor. `exposed` is called when the server has
    // uncovered part of the window and drawn its background there.
    static std::unique_ptr<X11Presenter> Create(QWidget *control, std::function<void()> exposed);
    ~X11Presenter();

    // Whether a picture shown becomes the window's background too: what the
    // server shows by itself when the window appears or is uncovered.
    enum class Background
    {
        Keep,
        Set
    };

    // Shows the picture known by `key`, `size` device pixels large. The first
    // time that key is seen, `render(band, top)` draws it a band of rows at a
    // time: it fills `band`, an RGB32 image of the picture's width, with the
    // rows from `top` on, each `top` a multiple of `rowStep`. The bands go to
    // the server one by one, so no image of the whole picture is ever made
    // for it. A picture seen for the first time always becomes the
    // background, so the server never shows a blank there. Returns whether
    // the picture was drawn.
    template <class Render>
    bool Show(std::int64_t key, QSize size, int rowStep, Render &&render, Background background)
    {
        std::uint32_t pixmap = Find(key);
        const bool draw = pixmap == 0;
        if (draw) {
            pixmap = Create(key, size);
            QImage band(size.width(), BandRows(size, rowStep), QImage::Format_RGB32);
            for (int top = 0; top < size.height(); top += band.height()) {
                render(band, top);
                Put(pixmap, band, top, std::min(band.height(), size.height() - top));
            }
            background = Background::Set;
        }
        Copy(pixmap, background);
        return draw;
    }
    // Forgets every uploaded picture, as when the window's size changes.
    void Clear();

private:
    X11Presenter(void *connection, std::uint32_t root, const X11ControlWindow::Format &format,
                 QWidget *control, std::function<void()> exposed);
    std::uint32_t Find(std::int64_t key);
    std::uint32_t Create(std::int64_t key, QSize size);
    // Rows of a band: a multiple of `rowStep` that fits in one request and in
    // a few kilobytes.
    int BandRows(QSize size, int rowStep) const;
    void Put(std::uint32_t pixmap, const QImage &band, int top, int rows);
    void Copy(std::uint32_t pixmap, Background background);

    void *connection_;
    std::uint32_t root_;
    std::uint8_t depth_;
    X11ControlWindow window_;
    std::uint32_t gc_;
    XcbSocketWriter writer_;
    QSize size_;
    // Keys and pixmaps in the order they were uploaded: an animation shows
    // them in that order, so the next to find is mostly the one after the
    // last found.
    std::vector<std::pair<std::int64_t, std::uint32_t>> pixmaps_;
    std::size_t lastFound_ = 0;
};
