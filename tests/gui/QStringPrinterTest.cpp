// A failure message shows the texts it compares as text.
#include <QStringList>
#include <gtest/gtest.h>

TEST(QStringPrinter, ShowsTextQuotedWithItsControlCharactersEscaped)
{
    const struct
    {
        QString text;
        // The exact output: the ESC byte turns into the four characters \x1B, while the [31m after
        // it stays as it is.
        const char *shown;
    } cases[] = {
        {QStringLiteral("Ровта - 1"), "\"Ровта - 1\""},
        {QStringLiteral("a\nb\tc\x1b[31m\x7f"), "\"a\\nb\\tc\\x1B[31m\\x7F\""},
        {QStringLiteral("say \"\\\""), "\"say \\\"\\\\\\\"\""},
        {QString(), "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(testing::PrintToString(c.text), c.shown);
    // The framework prints the list as a container and each element through PrintTo, so an empty
    // string still shows as a pair of quotes.
    EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("ris1.bmp"), QStringLiteral("")}),
              "{ \"ris1.bmp\", \"\" }")
        << "and in a list";
}
