// The form's window before it is first shown.
#include "ui/components/TForm.h"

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
