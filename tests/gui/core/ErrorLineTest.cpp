/*
 * Table test that EscapedForLine keeps printable text, ASCII or not, and writes control characters
 * and bytes that do not decode as UTF-8 as \xNN, which keeps a message on one line.
 */
#include "ui/core/ErrorLine.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase
{
    const char *name;
    QByteArray bytes;
    QString line;
};

TEST(ErrorLine, EscapesControlsAndBytesThatAreNotUtf8)
{
    // A control character is escaped by its code point, an undecodable sequence byte by byte: C2
    // 9B decodes to U+009B and gives \x9b, while the cut E2 82 gives \xe2\x82.
    const EscapeCase cases[] = {
        {"plain", "/home/u/ris1.bmp", "/home/u/ris1.bmp"},
        {"Cyrillic", "Ровта", "Ровта"},
        {"four-byte sequence", "\xf0\x9f\x8e\x9e", QString::fromUtf8("\xf0\x9f\x8e\x9e")},
        {"line break and escape", "a\nb\x1b[31m", "a\\x0ab\\x1b[31m"},
        {"delete", "a\x7f", "a\\x7f"},
        {"C1 control", "a\xc2\x9b", "a\\x9b"},
        {"stray bytes", "a\xff\xfe", "a\\xff\\xfe"},
        {"lone continuation", "\x80z", "\\x80z"},
        {"cut sequence", "\xe2\x82", "\\xe2\\x82"},
        {"sequence cut by ASCII", "\xe2\x82z", "\\xe2\\x82z"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"Latin-1 name", "caf\xe9.bmp", "caf\\xe9.bmp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapedForLine(c.bytes), c.line) << c.name;
    EXPECT_EQ(EscapedForLine(QStringLiteral("a\tb")), QStringLiteral("a\\x09b"));
}

} // namespace
