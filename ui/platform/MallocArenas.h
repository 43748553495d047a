// Two malloc arenas for the whole process: the main thread's and the font
// warm-up thread's.
//
// glibc gives every thread that allocates an arena of its own, and each
// arena keeps the pages its thread freed resident where another arena's
// thread could have reused them. The threads here allocate little (the
// display's event reader, short helpers), so they share. The warm-up thread
// is the exception: it reads the font configuration, then the frames, while
// the main thread loads Qt's platform plugin and connects to the display,
// and both allocate all the while. Sharing one arena there made the main
// thread wait on its lock some thirty times a start, for milliseconds
// whenever the warm-up thread was preempted holding it on a busy machine.
// With an arena of its own, the main thread waits about once; what the
// second arena keeps resident is about 130 KB of peak memory once the
// warm-up thread has given back its free pages.
#pragma once

// Call it on the warm-up thread before its work. Threads that first
// allocate after it share one of the two arenas.
void TakeOwnMallocArenaThenShare();

// Gives back to the system the whole pages lying free in every arena. The
// warm-up thread calls it once its work is done.
void GiveBackFreedMallocPages();
