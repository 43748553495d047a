/*
 * Drives the built window through its buttons, mouse clicks and keys, and checks the interval, the
 * label, the shown frame and the layout. Most tests call Build, act on Form1 and then compare the
 * timer's interval with the label's caption, which the button handlers keep in step. A timer has
 * two separate conditions here: Enabled, which pausing switches off, and Armed, whether it is
 * really running. Tests that need real ticks or layout changes wait for them in the event loop;
 * the others call handlers directly.
 */
#include "ComponentTesting.h"
#include "WindowFixture.h"
#include "ui/components/TFont.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

void Press(TButton *button)
{
    QTest::mouseClick(button->findChild<QPushButton *>(), Qt::LeftButton);
}

// Delivers mouse events to the client area as Qt does for a real mouse.
void Mouse(QEvent::Type type, QPoint at)
{
    QWidget *client = Form1->ClientArea();
    const QPointF global = client->mapToGlobal(QPointF(at));
    // The last button argument is what is still held after the event: the left button on a press,
    // none on a release. Press and release are sent separately so that they can happen at
    // different points.
    QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(client, &event);
}

// A spot of the client area below all the components: the lowest, Im1, covers y from 8 to 152.
const QPoint kBare(100, 180);

} // namespace

// The interval starts at 90 and moves by 5. Eighteen presses of minus reach 0, and the nineteenth
// wraps to 4294967291, which is 2 to the 32nd less 5. One press of plus then wraps back to 0, and
// a second gives 5.
TEST_F(WindowTest, SpeedButtonsStepTheIntervalInUnsignedArithmetic)
{
    const struct
    {
        int minus;
        int plus;
        quint32 interval;
        const char *label;
        // False only at interval 0, where the timer stays enabled but does not run.
        bool armed;
    } cases[] = {
        {1, 0, 85, "85", true},
        {0, 1, 95, "95", true},
        {17, 0, 5, "5", true},
        {18, 0, 0, "0", false},
        {19, 0, 4294967291u, "4294967291", true},
        {19, 1, 0, "0", false},
        {19, 2, 5, "5", true},
    };
    for (const auto &c : cases) {
        Build();
        for (int i = 0; i < c.minus; ++i)
            Press(Form1->btnMinus);
        for (int i = 0; i < c.plus; ++i)
            Press(Form1->btnPlus);
        EXPECT_EQ(Form1->T1->Interval(), c.interval) << c.minus << " < then " << c.plus << " >";
        EXPECT_EQ(Form1->L1->Caption(), QString::fromUtf8(c.label));
        EXPECT_TRUE(Form1->T1->Enabled());
        EXPECT_EQ(TTimerTesting::Armed(*Form1->T1), c.armed);
        // Called by hand so that the next row starts from a new window at 90. The framework calls
        // it once more after the last row, which does no harm as the pointers are null by then.
        TearDown();
    }
}

TEST_F(WindowTest, PressesWhilePausedChangeTheLabelAndStayPaused)
{
    Build();
    Form1->FormClick(Form1);
    Press(Form1->btnPlus);
    EXPECT_EQ(Form1->L1->Caption(), QStringLiteral("95"));
    EXPECT_FALSE(Form1->T1->Enabled());
    EXPECT_FALSE(TTimerTesting::Armed(*Form1->T1));
}

TEST_F(WindowTest, PauseAndResumeGoOnWithTheNextFrame)
{
    Build();
    for (int tick = 0; tick < 3; ++tick)
        Form1->T1Timer(Form1->T1);
    Form1->FormClick(Form1);
    EXPECT_FALSE(TTimerTesting::Armed(*Form1->T1));
    Form1->FormClick(Form1);
    EXPECT_TRUE(TTimerTesting::Armed(*Form1->T1));
    EXPECT_EQ(ShownFrame(), 3);
    // Three direct calls left frame 3 showing; the next change has to come from the resumed timer
    // itself, through the event loop.
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() != 3; }));
    EXPECT_EQ(ShownFrame(), 4);
}

TEST_F(WindowTest, WhenArmingFailsTheLabelKeepsItsText)
{
    Build();
    TTimerTesting::SetArmingFails(true);
    Press(Form1->btnMinus);
    TTimerTesting::SetArmingFails(false);
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Not enough timers available")});
    // The interval is stored before arming is tried, and the failure keeps the label from being
    // updated, so the two differ until the next press. That press goes from 85 to 80, and the
    // label passes from 90 straight to 80.
    EXPECT_EQ(Form1->T1->Interval(), 85u);
    EXPECT_EQ(Form1->L1->Caption(), QStringLiteral("90"));
    Press(Form1->btnMinus);
    EXPECT_EQ(Form1->L1->Caption(), QStringLiteral("80")) << "the program goes on";
}

TEST_F(WindowTest, OnlyClicksOnTheBareWindowPause)
{
    Build();
    Form1->show();
    const auto enabled = [] { return Form1->T1->Enabled(); };

    QTest::mouseClick(Form1->Im1, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(Form1->L1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(Form1->Label1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(enabled()) << "the image and the labels take their clicks";

    Press(Form1->btnPlus);
    EXPECT_TRUE(enabled());
    EXPECT_EQ(Form1->T1->Interval(), 95u) << "a button runs only its own handler";

    QTest::mouseClick(Form1->ClientArea(), Qt::RightButton, {}, kBare);
    EXPECT_TRUE(enabled()) << "only the left button";

    QTest::mouseClick(Form1->ClientArea(), Qt::LeftButton, {}, kBare);
    EXPECT_FALSE(enabled());
    // The click before this one paused the timer, so a release that counts as a click starts it
    // again.
    Mouse(QEvent::MouseButtonPress, kBare);
    Mouse(QEvent::MouseButtonRelease, QPoint(20, 170));
    EXPECT_TRUE(enabled()) << "released elsewhere inside the client area";

    Mouse(QEvent::MouseButtonPress, kBare);
    // The point lies outside the 272 by 222 window, so this release must not toggle; if it did,
    // the timer would now be paused.
    Mouse(QEvent::MouseButtonRelease, QPoint(400, 300));
    EXPECT_TRUE(enabled()) << "released outside the window";
}

// The timer starts enabled, so a toggle for each of the two clicks would leave it running. Ending
// paused shows that the second click was not counted.
TEST_F(WindowTest, ADoubleClickTogglesOnce)
{
    Build();
    Form1->show();
    Mouse(QEvent::MouseButtonPress, kBare);
    Mouse(QEvent::MouseButtonRelease, kBare);
    Mouse(QEvent::MouseButtonPress, kBare);
    Mouse(QEvent::MouseButtonDblClick, kBare);
    Mouse(QEvent::MouseButtonRelease, kBare);
    EXPECT_FALSE(Form1->T1->Enabled());
}

TEST_F(WindowTest, KeyboardFocusStartsOnMinusAndTabsBetweenTheButtons)
{
    Build();
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_TRUE(Form1->btnMinus->hasFocus());

    // Keys go to whatever widget has the focus, as typed ones would, so each step also depends on
    // the Tab before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Form1->L1->Caption(), QStringLiteral("85"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(Form1->btnPlus->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return and Enter each press the plus button once, taking 85 to 95.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(Form1->L1->Caption(), QStringLiteral("95"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(Form1->btnMinus->hasFocus()) << "only the buttons take the focus";
}

TEST_F(WindowTest, LayoutIsExactAtNinetySixDotsPerInch)
{
    Build();
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("   Ровта - 1"));
    EXPECT_EQ(Form1->pos(), QPoint(561, 132));
    EXPECT_EQ(Form1->size(), QSize(272, 222)) << "no frame on this platform";
    EXPECT_EQ(Form1->Im1->geometry(), QRect(8, 8, 145, 145));
    EXPECT_EQ(Form1->btnMinus->geometry(), QRect(158, 28, 25, 25));
    EXPECT_EQ(Form1->btnPlus->geometry(), QRect(230, 28, 25, 25));
    EXPECT_EQ(Form1->L1->geometry(), QRect(189, 32, 18, 18));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(180, 7));
    EXPECT_EQ(Form1->Label1->height(), 18);
    EXPECT_EQ(Form1->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(Form1->font().pixelSize(), 16);
    EXPECT_EQ(TextHeightOf(Form1->font()), 18);
    EXPECT_EQ(Form1->ClientArea()->palette().color(QPalette::Window).rgb(), BackgroundColor());
}

TEST_F(WindowTest, TheIntervalLabelGrowsToTheRightUnderThePlusButton)
{
    Build();
    Form1->show();
    // Nineteen presses make the label ten digits long, 4294967291, enough to reach from x 189 past
    // the plus button's left edge at 230.
    for (int i = 0; i < 19; ++i)
        Press(Form1->btnMinus);
    EXPECT_EQ(Form1->L1->x(), 189);
    EXPECT_GT(Form1->L1->geometry().right(), Form1->btnPlus->x());
    const QObjectList stack = Form1->ClientArea()->children();
    // A widget's children are kept in stacking order, the later ones drawn on top.
    EXPECT_GT(stack.indexOf(Form1->btnPlus), stack.indexOf(Form1->L1)) << "the button stays on top";
    EXPECT_GT(stack.indexOf(Form1->btnMinus), stack.indexOf(Form1->Im1));
}

TEST_F(WindowTest, ResizingMovesNothingAndScrollsWhenTooSmall)
{
    Build();
    Form1->show();
    Form1->resize(500, 400);
    EXPECT_EQ(Form1->btnPlus->geometry(), QRect(230, 28, 25, 25));
    EXPECT_FALSE(Form1->horizontalScrollBar()->isVisible());
    Form1->resize(120, 100);
    ASSERT_TRUE(WaitFor([] { return Form1->horizontalScrollBar()->isVisible(); }));
    EXPECT_TRUE(Form1->verticalScrollBar()->isVisible());
    // The scroll range and the visible width add up to the content's width: 255, the right end of
    // the plus button at 230 + 25.
    EXPECT_EQ(Form1->horizontalScrollBar()->maximum() + Form1->viewport()->width(), 255);
}

TEST_F(WindowTest, ScalesToAnotherPixelDensity)
{
    Build();
    Form1->ScaleForScreen(144);
    // The font's 16 pixels at 96 dots per inch become 16 * 144 / 96 = 24; the height is held as a
    // negative number.
    EXPECT_EQ(Form1->Font()->Height(), -24);
    const int textHeight = TextHeightOf(Form1->font());
    // At an unchanged height of 18 the factors below would all be 1, and the checks would pass
    // without any scaling.
    ASSERT_NE(textHeight, 18);
    // Positions and sizes follow the ratio of the measured text heights, not of the densities:
    // with a height of 27, a coordinate of 8 would become 8 * 27 / 18 = 12.
    EXPECT_EQ(Form1->Im1->geometry(),
              QRect(MulDiv(8, textHeight, 18), MulDiv(8, textHeight, 18),
                    MulDiv(145, textHeight, 18), MulDiv(145, textHeight, 18)));
    EXPECT_EQ(Form1->btnPlus->pos(),
              QPoint(MulDiv(230, textHeight, 18), MulDiv(28, textHeight, 18)));
    EXPECT_EQ(Form1->L1->height(), textHeight);
    EXPECT_EQ(Form1->size(), QSize(272, 222)) << "the window keeps its size";
}
