#include "ui/platform/MallocArenas.h"

#include <malloc.h>

void ShareOneMallocArena()
{
    // Refused only for a value below 1; nothing to do about it either way.
    mallopt(M_ARENA_MAX, 1);
}
