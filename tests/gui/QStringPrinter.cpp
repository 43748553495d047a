/*
 * Writes a QString to the stream as double-quoted UTF-8, going byte by byte and escaping quotes,
 * backslashes and control characters.
 */
#include "QStringPrinter.h"

#include <QByteArray>
#include <cstdio>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"';
    // Bytes from 0x80 up belong to multi-byte characters, shown as they are.
    for (const char byte : text.toUtf8()) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for values
        // below 0x20.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            *out << "\\n";
        } else if (byte == '\t') {
            *out << "\\t";
        } else if (byte == '"' || byte == '\\') {
            *out << '\\' << byte;
        } else if (code < 0x20 || code == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            *out << escaped;
        } else {
            *out << byte;
        }
    }
    *out << '"';
}
