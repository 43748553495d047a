// One malloc arena for the whole process.
//
// glibc gives every thread that allocates an arena of its own. The threads
// here allocate little (the font configuration read while Qt connects, the
// display's event reader, short helpers), but each arena keeps the pages its
// thread freed resident, where the main heap would have reused them: about
// 130 KB of the program's resident memory for no gain in speed.
#pragma once

// Call it before the first thread is started.
void ShareOneMallocArena();
