#include "ui/platform/MallocArenas.h"

#include <cstdlib>
#include <malloc.h>

void TakeOwnMallocArenaThenShare()
{
    // A thread's first allocation binds it to an arena, a new one while the
    // limit is unset (glibc's default allows several per processor).
    // volatile keeps the compiler from leaving the pair out.
    void *volatile first = std::malloc(1);
    std::free(first);
    // glibc settles the limit when the next thread needs an arena, so from
    // here on threads share the two. Refused only for a value below 1.
    mallopt(M_ARENA_MAX, 2);
}

void GiveBackFreedMallocPages()
{
    malloc_trim(0);
}
