// The file names of the animation's frames, for the program and for the tools
// that write or show its frames: frame k (1 to 8) is "ris<2k-1>.bmp", read
// from the current directory. Plain C++, so that tools without Qt use it too.
#pragma once

#include <string>

inline std::string FrameFileName(int k)
{
    return "ris" + std::to_string(2 * k - 1) + ".bmp";
}
