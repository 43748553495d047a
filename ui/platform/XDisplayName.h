// An X display name ("[host]:number[.screen]") read without a pattern
// engine: the program has no other use for one, and loading it would cost
// every start half a megabyte of resident memory.
#pragma once

#include <QByteArray>
#include <QStringView>

// The path of the X server's local socket for a display on this machine
// (":1", ":1.0", "unix:1"), or empty for any other name: a remote host, a
// protocol prefix, a missing or non-ASCII number.
QByteArray LocalXSocketPath(QStringView display);
