// The form's window before it is first shown, where it opens, its native
// child windows, and the keys that close it.
#include "ui/components/TForm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

// Qt names a native window made without a title after the application; the
// caption must be the window's title before its native window exists.
TEST(FormWindow, HasItsCaptionBeforeItsNativeWindowIsMade)
{
    TForm form;
    const QString caption = QStringLiteral("   Ровта - 1");
    form.SetCaption(caption);
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(form.windowHandle()->handle(), nullptr) << "made before it is shown";
    EXPECT_EQ(form.windowHandle()->title(), caption);
    form.show();
    EXPECT_EQ(form.windowHandle()->title(), caption);
}

// Where a widget is when its native window is made.
class GeometryWhenMade : public QObject
{
public:
    explicit GeometryWhenMade(QWidget *widget) : widget_(widget)
    {
        widget->installEventFilter(this);
    }

    bool made = false;
    QRect geometry;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget_ && event->type() == QEvent::WinIdChange && !made) {
            made = true;
            geometry = widget_->geometry();
        }
        return false;
    }

private:
    QWidget *widget_;
};

// A native component makes the viewport and the client area native too. On
// X11 each native child moved or resized after its window is made waits for
// the server: both are laid out to the form's size before theirs are made.
TEST(FormWindow, MakesTheNativeWindowsOfItsAreasWhereTheyStay)
{
    const QSize sizes[] = {{272, 222}, {400, 300}};
    for (const QSize size : sizes) {
        TForm form;
        form.SetWidth(size.width());
        form.SetHeight(size.height());
        auto *component = new QWidget(form.ClientArea());
        component->setGeometry(8, 8, 145, 145);
        component->setAttribute(Qt::WA_NativeWindow);
        const GeometryWhenMade viewport(form.viewport());
        const GeometryWhenMade client(form.ClientArea());
        form.show();
        ASSERT_TRUE(viewport.made && client.made) << size.width();
        EXPECT_EQ(viewport.geometry, QRect(QPoint(0, 0), size)) << size.width();
        EXPECT_EQ(client.geometry, QRect(QPoint(0, 0), size)) << size.width();
    }
}

struct CloseKeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
};

// The desktop's keys close the form whichever button has the focus; the
// button keeps its own.
TEST(FormWindow, ClosesOnTheDesktopsCloseKeys)
{
    const CloseKeyCase cases[] = {
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"Q", Qt::Key_Q, Qt::NoModifier, false},
        {"W", Qt::Key_W, Qt::NoModifier, false},
        {"Alt+Q", Qt::Key_Q, Qt::AltModifier, false},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, false},
        {"Space", Qt::Key_Space, Qt::NoModifier, false},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false},
    };
    for (const auto &c : cases) {
        TForm form;
        form.SetWidth(272);
        form.SetHeight(222);
        auto *button = new QPushButton(QStringLiteral("<"), form.ClientArea());
        int pressed = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
        QSignalSpy closed(&form, &TForm::Closed);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.name;
        button->setFocus();

        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(form.isVisible(), !c.closes) << c.name;
        EXPECT_EQ(pressed, c.key == Qt::Key_Space ? 1 : 0) << c.name;
    }
}

struct PlaceCase
{
    const char *name;
    QPoint fromAreaEnd; // the designed place, from the area's bottom right corner
    QPoint expectedFromAreaEnd;
};

// The designed place is kept when the window fits there, and moved only as
// far as it must when it does not.
TEST(FormWindow, OpensWhereItFitsOnItsScreen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QSize size(272, 222);
    const QPoint end = area.topLeft() + QPoint(area.width(), area.height());
    const PlaceCase cases[] = {
        {"fits", {-300, -250}, {-300, -250}},
        {"fits exactly", {-272, -222}, {-272, -222}},
        {"off the right edge", {-100, -250}, {-272, -250}},
        {"off the bottom edge", {-300, -10}, {-300, -222}},
        {"off both", {-1, -1}, {-272, -222}},
    };
    for (const auto &c : cases) {
        TForm form;
        form.SetWidth(size.width());
        form.SetHeight(size.height());
        form.SetLeft(end.x() + c.fromAreaEnd.x());
        form.SetTop(end.y() + c.fromAreaEnd.y());
        form.show();
        EXPECT_EQ(form.pos(), end + c.expectedFromAreaEnd) << c.name;
        EXPECT_EQ(form.Left(), end.x() + c.fromAreaEnd.x()) << c.name << ": the designed Left";
    }
}
