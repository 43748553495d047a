// Whether the server behind a local socket has gone, judged by the process's
// own connection to it rather than by the socket's name: once the server is
// gone another one may take the same name, and a probe of the name would find
// that one listening.
#pragma once

// Whether this process holds a connection to the local socket `path` (by its
// file name, or the same name in the abstract namespace, where the X server
// also listens) whose other end is closed. Only async-signal-safe calls: for a
// fault handler.
bool ConnectionClosedByServer(const char *path);
