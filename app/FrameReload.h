// Reading a frame again after its file has changed, while the animation
// plays: a file that cannot be read keeps the frame's previous picture.
#pragma once

// Reads frame k (1 to 8) again from its file. The new picture replaces the
// old only when the file holds all that its header says and did not change
// while it was read; the frame on show is replaced at once. A file that
// cannot be read gives one line on standard error ("anim: <path>: <reason>")
// and leaves the frame as it was: no box opens, which would stop the loop.
// Returns whether the picture was replaced.
bool ReloadFrame(int k);
