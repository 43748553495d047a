// How a failed assertion shows a QString: as quoted UTF-8 text with its
// control characters escaped, rather than as the bytes of its QChars.
#pragma once

#include <QString>
#include <ostream>

// Found by the test framework through argument-dependent lookup.
void PrintTo(const QString &text, std::ostream *out);
