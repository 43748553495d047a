// Descriptors 0, 1 and 2 kept in use from the start of the process.
//
// A program started with one of them closed (`anim 2>&-`, as some launchers
// and services do) would hand that number to the next file or socket it
// opens: the display connection could become descriptor 2, and every warning
// would then be written into the display protocol.
#pragma once

// Opens /dev/null on each of the three that is closed. Call it first in
// main, before anything opens a file, a socket or a thread.
void KeepStandardStreamsOpen();
