// The form's window before it is first shown, and the keys that close it.
#include "ui/components/TForm.h"

#include <QPushButton>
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
