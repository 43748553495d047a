/*
 * Feeds form descriptions written as text through ParseFormDescription and LoadForm into a real
 * TTestForm, then looks at the components that come out or at the message of the EReadError. Names
 * in the text are matched against the form's meta-object: properties receive the created
 * components, and slots become event handlers. The success tests go through Load, the error table
 * through LoadError, which turns the exception into a string to compare.
 */
#include "ui/form/FormDescription.h"

#include "Fixtures.h"
#include "ui/components/TButton.h"
#include "ui/components/TFont.h"
#include "ui/components/TForm.h"
#include "ui/components/TImage.h"
#include "ui/components/TLabel.h"
#include "ui/components/TTimer.h"
#include "ui/core/Exceptions.h"
#include "ui/form/FormLoader.h"

#include <gtest/gtest.h>
#include <memory>

// A form of the tests' own, with two fields and a handler.
class TTestForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TLabel *Lbl MEMBER Lbl)
    Q_PROPERTY(TButton *Btn MEMBER Btn)

public:
    // Null until a description holds an object of this name; the loader reaches the field through
    // the property of the same name, and the object's class must fit the field's type.
    TLabel *Lbl = nullptr;
    TButton *Btn = nullptr;
    int clicks = 0;

public slots:
    // Has to be a slot, since `OnClick = BtnClick` is looked up by name at run time.
    void BtnClick(TObject *) { ++clicks; }
};

namespace {

// Parses first, then fills the form. An exception from either step passes to the caller, and the
// unique_ptr destroys the half-built form on the way.
std::unique_ptr<TTestForm> Load(const QString &text)
{
    auto form = std::make_unique<TTestForm>();
    LoadForm(form.get(), form->ClientArea(), ParseFormDescription(text));
    return form;
}

// Catches EReadError alone, so an exception of another type fails the test. The text returned
// after a successful load matches no expected message, so a description wrongly accepted shows up
// as a failure too.
QString LoadError(const QString &text)
{
    try {
        Load(text);
    } catch (const EReadError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Covers the value kinds in one form: a string with leading spaces and a doubled quote that stands
// for one, a negative number, a named constant, dotted names, a set, a handler name and the
// largest unsigned 32-bit interval.
const char *const kGood = R"(
object TestForm: TTestForm
  Caption = '  It''s here'
  Left = -5
  Color = clWhite
  Font.Height = -20
  Font.Style = [fsBold, fsItalic]
  object Lbl: TLabel
    Left = 10
    Top = 12
    Caption = 'Hello'
  end
  object Btn: TButton
    Caption = '>'
    OnClick = BtnClick
    AccessibleName = 'Next'
    AccessibleDescription = 'Goes on'
  end
  object Unnamed: TTimer
    Interval = 4294967295
    Enabled = False
  end
end
)";

} // namespace

TEST(FormDescription, BuildsComponentsBindsFieldsAndHandlersByName)
{
    const auto form = Load(QString::fromUtf8(kGood));
    EXPECT_EQ(form->objectName(), QStringLiteral("TestForm"));
    EXPECT_EQ(form->Caption(), QStringLiteral("  It's here"));
    EXPECT_EQ(form->Left(), -5);
    EXPECT_EQ(form->Color(), Graphics::clWhite);
    EXPECT_EQ(form->Font()->Height(), -20);
    EXPECT_EQ(form->Font()->Style(), Graphics::fsBold | Graphics::fsItalic);

    ASSERT_NE(form->Lbl, nullptr);
    EXPECT_EQ(form->Lbl->objectName(), QStringLiteral("Lbl"));
    EXPECT_EQ(form->Lbl->Caption(), QStringLiteral("Hello"));
    EXPECT_EQ(form->Lbl->pos(), QPoint(10, 12));
    // Controls are placed in the client area, while the timer below belongs to the form itself.
    EXPECT_EQ(form->Lbl->parent(), form->ClientArea());

    ASSERT_NE(form->Btn, nullptr);
    // The handler runs within Click, so the count can be read without processing events.
    form->Btn->Click();
    EXPECT_EQ(form->clicks, 1);
    EXPECT_EQ(form->Btn->accessibleName(), QStringLiteral("Next"));
    EXPECT_EQ(form->Btn->accessibleDescription(), QStringLiteral("Goes on"));

    // TTestForm has no field called Unnamed, which is no error: the component is still created and
    // can be found by its object name.
    auto *timer = form->findChild<TTimer *>(QStringLiteral("Unnamed"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->parent(), form.get());
    EXPECT_EQ(timer->Interval(), 4294967295u);
    EXPECT_FALSE(timer->Enabled());
}

// A reference may name a component that appears further down, so it can be settled only once the
// components exist. In the last case Animation is written twice, first A and then B: the later
// line wins, although A was already there and B was not.
TEST(FormDescription, ReferencesComponentsWrittenBeforeOrAfter)
{
    const struct
    {
        const char *text;
        // Object name of the timer that Animation must end up pointing to.
        const char *timer;
    } cases[] = {
        {"object F: TTestForm\n  object Img: TImage\n    Animation = Later\n  end\n"
         "  object Later: TTimer\n  end\nend",
         "Later"},
        {"object F: TTestForm\n  object Earlier: TTimer\n  end\n"
         "  object Img: TImage\n    Animation = Earlier\n  end\nend",
         "Earlier"},
        {"object F: TTestForm\n  object A: TTimer\n  end\n  object Img: TImage\n"
         "    Animation = A\n    Animation = B\n  end\n  object B: TTimer\n  end\nend",
         "B"},
    };
    for (const auto &c : cases) {
        const auto form = Load(QString::fromUtf8(c.text));
        const auto *image = form->findChild<TImage *>(QStringLiteral("Img"));
        ASSERT_NE(image, nullptr) << c.text;
        ASSERT_NE(image->Animation(), nullptr) << c.text;
        EXPECT_EQ(image->Animation(), form->findChild<TTimer *>(QString::fromUtf8(c.timer)))
            << c.text;
    }
}

// Each description holds one mistake, and the message must name the offending item. The numeric
// cases sit outside the property's range: 3000000000 is above 2147483647, the largest signed
// 32-bit value, and so is refused for Left, while Interval is unsigned and refuses -1. A reference
// fails in separate ways for a missing name, the form's own name and a component of the wrong
// class.
TEST(FormDescription, NamesWhatItDoesNotKnow)
{
    const struct
    {
        const char *text;
        // A part of the message, not the whole: entries without a line number do not say that the
        // message lacks one.
        const char *error;
    } cases[] = {
        {"object F: TTestForm\n  object X: TCombo\n  end\nend", "line 2: Class TCombo not found"},
        {"object F: TTestForm\n  Colour = clWhite\nend", "line 2: Property Colour does not exist"},
        {"object F: TTestForm\n  Font.Size = 3\nend", "line 2: Property Font.Size does not exist"},
        {"object F: TTestForm\n  Caption.Size = 3\nend",
         "line 2: Property Caption.Size does not exist"},
        {"object F: TTestForm\n  object Btn: TButton\n    OnClick = Missing\n  end\nend",
         "line 3: Handler Missing of OnClick not found in TTestForm"},
        {"object F: TTestForm\n  OnClick = 'BtnClick'\nend",
         "Invalid property value 'BtnClick' for OnClick"},
        {"object F: TTestForm\n  Color = clPurple\nend",
         "line 2: Invalid property value clPurple for Color"},
        {"object F: TTestForm\n  Color = 3000000000\nend",
         "Invalid property value 3000000000 for Color"},
        {"object F: TTestForm\n  Color = [clWhite]\nend",
         "Invalid property value [clWhite] for Color"},
        {"object F: TTestForm\n  Font.Style = [fsWide]\nend",
         "Invalid property value [fsWide] for Font.Style"},
        {"object F: TTestForm\n  Font.Style = fsBold\nend",
         "Invalid property value fsBold for Font.Style"},
        {"object F: TTestForm\n  Font.Style = 1\nend", "Invalid property value 1 for Font.Style"},
        {"object F: TTestForm\n  Scaled = Yes\nend", "Invalid property value Yes for Scaled"},
        {"object F: TTestForm\n  Left = 'ten'\nend", "Invalid property value 'ten' for Left"},
        {"object F: TTestForm\n  Left = 3000000000\nend",
         "Invalid property value 3000000000 for Left"},
        {"object F: TTestForm\n  object T: TTimer\n    Interval = -1\n  end\nend",
         "Invalid property value -1 for Interval"},
        {"object F: TTestForm\n  object Lbl: TButton\n  end\nend",
         "Field TTestForm.Lbl is not of class TButton"},
        {"object F: TTestForm\n  object I: TImage\n    Animation = Missing\n  end\nend",
         "line 3: Component Missing of Animation not found"},
        {"object F: TTestForm\n  object I: TImage\n    Animation = F\n  end\nend",
         "line 3: Component F of Animation not found"},
        {"object F: TTestForm\n  object I: TImage\n    Animation = Lbl\n  end\n"
         "  object Lbl: TLabel\n  end\nend",
         "line 3: Component Lbl of Animation is not of class TTimer"},
        {"object F: TTestForm\n  object I: TImage\n    Animation = 'T'\n  end\n"
         "  object T: TTimer\n  end\nend",
         "line 3: Invalid property value 'T' for Animation"},
        {"object F: TTestForm\n  object I: TImage\n    Animation = 1\n  end\nend",
         "line 3: Invalid property value 1 for Animation"},
        {"object F: TOtherForm\nend", "the description is of class TOtherForm, not TTestForm"},
        {"object F: TTestForm\n  Caption = 'open\nend", "line 2: unterminated string"},
        {"object F: TTestForm\n  Left 5\nend", "line 2: expected \"Name = value\""},
        {"object F: TTestForm\n  Left = 5", "missing \"end\" of F"},
        {"object F TTestForm\nend", "line 1: expected \"object Name: Class\""},
        {"object F: TTestForm\nend\nend", "line 3: text after the end of the form"},
    };
    // The streamed part is evaluated only when a check fails, so the second load, made to show the
    // actual message, costs nothing on success.
    for (const auto &c : cases)
        EXPECT_TRUE(LoadError(QString::fromUtf8(c.text)).contains(QString::fromUtf8(c.error)))
            << c.text << "\n  got: " << LoadError(QString::fromUtf8(c.text)).toStdString();
}

#include "FormDescriptionTest.moc"
