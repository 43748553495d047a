// One malloc arena for the whole process.
//
// glibc gives every thread that allocates an arena of its own. The threads
// here allocate little (the font configuration read while Qt connects, the
// display's event reader, short helpers), but each arena keeps the pages its
// thread freed resident, where the main heap would have reused them: about
// 150 KB of the program's peak resident memory. Sharing costs the start a few
// waits on the arena's lock while the font warm-up thread reads the
// configuration, about half a millisecond before the first paint; an arena
// for that thread alone, a second arena for every thread, or trimming the
// arenas once that thread is done keep at most half of the saving.
#pragma once

// Call it before the first thread is started.
void ShareOneMallocArena();
