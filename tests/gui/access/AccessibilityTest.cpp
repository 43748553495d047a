// The window as assistive technology sees it through Qt's accessibility
// interfaces, and the events it is sent.
#include "WindowFixture.h"
#include "ui/components/TTimer.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <vector>

namespace {

// The parts of an accessibility event that the tests check, copied because Record is given only a
// pointer to Qt's event. The object is not owned, and must still be alive if a test looks into it.
struct Event
{
    QObject *object;
    QAccessible::Event type;
    // Filled in for StateChanged events only; for the others all flags are clear.
    QAccessible::State changed;
};

// Qt's update handler is a plain function pointer and cannot carry the fixture, so it finds the
// running test's list here. It is null outside SetUp and TearDown, when Record must not be
// installed.
std::vector<Event> *recorded = nullptr;

void Record(QAccessibleEvent *event)
{
    QAccessible::State changed;
    // Only a StateChanged event is of the derived class, so the type has to be checked before the
    // cast.
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    recorded->push_back({event->object(), event->type(), changed});
}

// Qt makes an object's interface at the first query and caches it. The tests can therefore compare
// interfaces by pointer, and do not delete them.
QAccessibleInterface *Interface(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString Text(QObject *object, QAccessible::Text kind)
{
    return Interface(object)->text(kind);
}

// The Qt button that a TButton holds as a child. This inner widget, not the TButton, appears among
// the window's accessible children and takes the clicks, keys and focus events.
QPushButton *PushButton(TButton *button)
{
    return button->findChild<QPushButton *>();
}

// Qt delivers accessibility events only while its platform layer says an
// assistive technology listens; the offscreen platform never does by itself.
void SetListening(bool listening)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

// Makes Qt deliver accessibility events, as when a screen reader listens,
// and records them.
class AccessibilityTest : public WindowTest
{
protected:
    // Leaves the window unbuilt: each test calls Build itself, with the handler already in place.
    // The list is set before the handler is installed, as Record uses it unchecked.
    void SetUp() override
    {
        recorded = &events;
        SetListening(true);
        previous_ = QAccessible::installUpdateHandler(Record);
    }
    void TearDown() override
    {
        // The window goes first, while the handler and its list are still in place, because
        // deleting widgets can send events too.
        WindowTest::TearDown();
        QAccessible::installUpdateHandler(previous_);
        SetListening(false);
        recorded = nullptr;
    }

    // The recorded events of `type` for `object`.
    std::vector<Event> EventsFor(QObject *object, QAccessible::Event type) const
    {
        std::vector<Event> found;
        for (const Event &event : events)
            if (event.object == object && event.type == type)
                found.push_back(event);
        return found;
    }

    // Grows from SetUp on and so also holds what building the window sends. Tests clear it just
    // before the action they look at.
    std::vector<Event> events;

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(AccessibilityTest, TheWindowIsAFrameNamedByItsCaptionHoldingTheComponents)
{
    Build();
    QAccessibleInterface *window = Interface(Form1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("   Ровта - 1"));

    // Listed in the order the window must report its children, as the loop compares them by index.
    const struct
    {
        QObject *object;
        QAccessible::Role role;
        const char *name;
        const char *description;
    } children[] = {
        {Form1->Im1, QAccessible::Animation, "Animation", "Playing"},
        {Form1->L1, QAccessible::StaticText, "90", ""},
        {Form1->Label1, QAccessible::StaticText, "Interval:", ""},
        {PushButton(Form1->btnMinus), QAccessible::PushButton, "Shorter interval",
         "Makes the interval between frames 5 ms shorter"},
        {PushButton(Form1->btnPlus), QAccessible::PushButton, "Longer interval",
         "Makes the interval between frames 5 ms longer"},
    };
    // A wrong count has to end the test here: the loop below runs to the window's own count and
    // would read past the end of the array.
    ASSERT_EQ(window->childCount(), static_cast<int>(std::size(children)));
    for (int i = 0; i < window->childCount(); ++i) {
        const auto &expected = children[i];
        QAccessibleInterface *child = window->child(i);
        ASSERT_NE(child, nullptr) << "child " << i;
        EXPECT_EQ(child->object(), expected.object) << "child " << i;
        EXPECT_EQ(child->role(), expected.role) << expected.name;
        EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(expected.name));
        EXPECT_EQ(child->text(QAccessible::Description), QString::fromUtf8(expected.description))
            << expected.name;
        // The links must agree in both directions: the child names the window as its parent, and
        // the window finds the child at the index it was fetched from.
        EXPECT_EQ(child->parent(), window) << expected.name;
        EXPECT_EQ(window->indexOfChild(child), i) << expected.name;
        EXPECT_EQ(child->childCount(), 0) << expected.name;
    }
    EXPECT_EQ(Form1->btnMinus->Caption(), QStringLiteral("<")) << "the visible text stays";
    EXPECT_EQ(Form1->btnPlus->Caption(), QStringLiteral(">"));
}

TEST_F(AccessibilityTest, ButtonsAreFocusableAndPressedByTheirAction)
{
    Build();
    QAccessibleInterface *minus = Interface(PushButton(Form1->btnMinus));
    EXPECT_TRUE(minus->state().focusable);
    EXPECT_FALSE(minus->state().pressed);
    QAccessibleActionInterface *actions = minus->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The interval starts at 90 and a press takes off 5, so 85 shows that the action ran the
    // handler exactly once.
    EXPECT_EQ(Form1->T1->Interval(), 85u) << "the press runs the handler";
}

TEST_F(AccessibilityTest, AChangedIntervalIsAnnouncedAsTheLabelsNameChange)
{
    Build();
    events.clear();
    QTest::mouseClick(PushButton(Form1->btnMinus), Qt::LeftButton);
    EXPECT_EQ(EventsFor(Form1->L1, QAccessible::NameChanged).size(), 1u);
    EXPECT_EQ(Text(Form1->L1, QAccessible::Name), QStringLiteral("85"));
    EXPECT_TRUE(EventsFor(Form1->Label1, QAccessible::NameChanged).empty())
        << "the other label keeps its caption";

    // Setting the text the label already shows, 85 after the click above, must stay silent.
    events.clear();
    Form1->L1->SetCaption(QStringLiteral("85"));
    EXPECT_TRUE(EventsFor(Form1->L1, QAccessible::NameChanged).empty())
        << "an unchanged caption is not announced";
}

// FormClick toggles the timer that Im1 reports on. The window starts out playing, so the first
// step pauses it and the second resumes it, and each must send one state change and one
// description change.
TEST_F(AccessibilityTest, PausingAndResumingChangeTheAnimationsStateAndDescription)
{
    Build();
    QAccessibleInterface *image = Interface(Form1->Im1);
    EXPECT_TRUE(image->state().animated);
    const struct
    {
        bool playing;
        const char *description;
    } steps[] = {{false, "Paused"}, {true, "Playing"}};
    for (const auto &step : steps) {
        events.clear();
        Form1->FormClick(Form1);
        ASSERT_EQ(Form1->T1->Enabled(), step.playing);
        EXPECT_EQ(image->state().animated, step.playing);
        EXPECT_EQ(image->text(QAccessible::Description), QString::fromUtf8(step.description));
        const auto stateChanges = EventsFor(Form1->Im1, QAccessible::StateChanged);
        ASSERT_EQ(stateChanges.size(), 1u) << step.description;
        // The event's flags say which states changed, not their new values, so this one is set for
        // pausing and resuming alike.
        EXPECT_TRUE(stateChanges[0].changed.animated);
        EXPECT_EQ(EventsFor(Form1->Im1, QAccessible::DescriptionChanged).size(), 1u)
            << step.description;
    }
    events.clear();
    Form1->T1->SetInterval(50);
    EXPECT_TRUE(EventsFor(Form1->Im1, QAccessible::StateChanged).empty())
        << "a new interval neither starts nor stops it";
}

TEST_F(AccessibilityTest, AnImageNoTimerAnimatesIsAGraphicWithItsOwnDescription)
{
    Build();
    // Without a timer the image turns from an animation into a graphic and reads out the
    // description set on the widget instead of Playing or Paused. Its name stays the same.
    Form1->Im1->SetAnimation(nullptr);
    Form1->Im1->setAccessibleDescription(QStringLiteral("The first frame"));
    QAccessibleInterface *image = Interface(Form1->Im1);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), QStringLiteral("Animation"));
    EXPECT_EQ(image->text(QAccessible::Description), QStringLiteral("The first frame"));
    EXPECT_FALSE(image->state().animated);

    events.clear();
    Form1->FormClick(Form1);
    // The timer did stop, so the missing event below comes from the broken link and not from a
    // click without effect.
    ASSERT_FALSE(Form1->T1->Enabled());
    EXPECT_TRUE(EventsFor(Form1->Im1, QAccessible::StateChanged).empty())
        << "the timer it no longer shows is not announced";
}

TEST_F(AccessibilityTest, ALabelGivenAnAccessibleNameIsReadByIt)
{
    Build();
    Form1->Label1->setAccessibleName(QStringLiteral("Interval in milliseconds"));
    EXPECT_EQ(Text(Form1->Label1, QAccessible::Name), QStringLiteral("Interval in milliseconds"));
    EXPECT_EQ(Form1->Label1->Caption(), QStringLiteral("Interval:")) << "the visible text stays";
}

TEST_F(AccessibilityTest, TicksSendNoEvents)
{
    Build();
    Form1->show();
    // Lets the events that showing the window causes arrive before the list is cleared; otherwise
    // they would be counted against the ticks.
    QApplication::processEvents();
    events.clear();
    // Calls the handler directly rather than waiting for the timer. Twenty ticks are more than
    // twice the eight frames.
    for (int tick = 0; tick < 20; ++tick) {
        Form1->T1Timer(Form1->T1);
        QApplication::processEvents();
    }
    for (const Event &event : events)
        ADD_FAILURE() << "event " << event.type << " for "
                      << event.object->metaObject()->className();
    // A control: had recording stopped working, the list would be empty above for the wrong
    // reason.
    QTest::mouseClick(PushButton(Form1->btnMinus), Qt::LeftButton);
    EXPECT_FALSE(events.empty()) << "events are recorded all the same";
}

TEST_F(AccessibilityTest, FocusMovingBetweenTheButtonsIsReported)
{
    Build();
    Form1->show();
    Form1->activateWindow();
    // Widgets get the keyboard focus only in an active window, so the checks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QPushButton *minus = PushButton(Form1->btnMinus);
    QPushButton *plus = PushButton(Form1->btnPlus);
    ASSERT_TRUE(minus->hasFocus());
    EXPECT_TRUE(Interface(minus)->state().focused);

    events.clear();
    QTest::keyClick(minus, Qt::Key_Tab);
    ASSERT_EQ(EventsFor(plus, QAccessible::Focus).size(), 1u);
    EXPECT_TRUE(Interface(plus)->state().focused);
    EXPECT_FALSE(Interface(minus)->state().focused);
    // Asked from the top, the window must lead to the same interface as the focused button itself.
    EXPECT_EQ(Interface(Form1)->focusChild(), Interface(plus));

    events.clear();
    // Only two widgets take the focus, so a second Tab wraps round to the first button.
    QTest::keyClick(plus, Qt::Key_Tab);
    EXPECT_EQ(EventsFor(minus, QAccessible::Focus).size(), 1u);
}

} // namespace
