/*
 * Makes text of uncertain encoding readable and writes it as lines on standard error.
 * EscapedForLine walks the bytes and asks SequenceAt at each position whether a valid UTF-8
 * character starts there; it keeps the character or replaces it through HexEscape. The Print
 * functions differ only in the text they build, and PrintLine adds the program's name and flushes.
 */
#include "ui/core/ErrorLine.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

QString HexEscape(unsigned value)
{
    return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0
// when the bytes there are not one (overlong forms and surrogates included).
int SequenceAt(const QByteArray &bytes, qsizetype at, char32_t &codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    int length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, smallest = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, smallest = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, smallest = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!IsContinuation(byte))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // The smallest code point for the length exposes overlong forms: C0 AF decodes to 0x2F, which
    // is below 0x80, and is refused.
    if (codePoint < smallest || codePoint > kLastCodePoint ||
        (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate))
        return 0;
    return length;
}

void PrintLine(const QString &text)
{
    const QByteArray line =
        QStringLiteral("%1: %2\n")
            .arg(EscapedForLine(QByteArray(program_invocation_short_name)), text)
            .toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString EscapedForLine(const QByteArray &bytes)
{
    QString escaped;
    escaped.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            escaped += HexEscape(static_cast<unsigned char>(bytes[at]));
            // Only one byte is passed over, so a broken sequence cannot swallow the character
            // behind it: E2 41 becomes \xe2A.
            ++at;
            continue;
        }
        const QString character = QString::fromUcs4(&codePoint, 1);
        // A character beyond U+FFFF is two UTF-16 units here. The first is a surrogate, not a
        // control, so the pair is kept whole.
        escaped +=
            character.at(0).category() == QChar::Other_Control ? HexEscape(codePoint) : character;
        at += length;
    }
    return escaped;
}

QString EscapedForLine(const QString &text)
{
    return EscapedForLine(text.toUtf8());
}

void PrintFileError(const QByteArray &path, const QString &reason)
{
    PrintLine(QStringLiteral("%1: %2").arg(EscapedForLine(path), EscapedForLine(reason)));
}

void PrintNote(const QString &note)
{
    PrintLine(note);
}
