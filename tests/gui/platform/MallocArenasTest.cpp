// The malloc arenas as the start leaves them: the warm-up thread's own and
// the main thread's, shared by every thread that allocates later. A program
// of its own, so that no thread of another test has made an arena first.
#include "ui/platform/MallocArenas.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// glibc's own report names each arena as one <heap nr="..."> element.
int MallocArenaCount()
{
    char *report = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&report, &size);
    if (!stream)
        return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string text(report, size);
    std::free(report);
    int count = 0;
    for (size_t at = text.find("<heap nr="); at != std::string::npos;
         at = text.find("<heap nr=", at + 1))
        ++count;
    return count;
}

void AllocateOnANewThread()
{
    std::thread([] {
        void *volatile block = std::malloc(256);
        std::free(block);
    }).join();
}

TEST(MallocArenas, TheWarmUpThreadsOwnAndTheMainOneSharedByLaterThreads)
{
    ASSERT_EQ(MallocArenaCount(), 1);
    std::thread([] {
        TakeOwnMallocArenaThenShare();
        EXPECT_EQ(MallocArenaCount(), 2);
        // A thread that allocates while this one still may.
        std::vector<char> work(4096);
        AllocateOnANewThread();
    }).join();
    EXPECT_EQ(MallocArenaCount(), 2);
    for (int thread = 0; thread < 4; ++thread)
        AllocateOnANewThread();
    EXPECT_EQ(MallocArenaCount(), 2);
}

} // namespace
