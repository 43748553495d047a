#include "colour/lcms_session.h"

#include <cstdlib>
#include <lcms2_plugin.h>

namespace colour {
namespace {

// LittleCMS gives its allocator only the context; a session is confined to the
// thread that made it, so the count of the thread's current session is used.
// Threads that only run a finished transform count nothing.
thread_local std::size_t *memoryInUse = nullptr;

// In front of every block: its size and the count it was taken from, so that
// freeing it gives the bytes back to that count from any thread.
struct BlockHeader
{
    std::size_t size;
    std::size_t *count;
};

// The header keeps the strictest alignment so that the block itself stays aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(sizeof(BlockHeader) <= kHeader);

BlockHeader &headerOf(void *block)
{
    return *static_cast<BlockHeader *>(block);
}

void *userPart(void *block)
{
    return static_cast<unsigned char *>(block) + kHeader;
}

void *blockOf(void *user)
{
    return static_cast<unsigned char *>(user) - kHeader;
}

bool fits(const std::size_t *count, std::size_t release, std::size_t request)
{
    return count == nullptr || request <= kMemoryBudget - (*count - release);
}

void *budgetMalloc(cmsContext, cmsUInt32Number size)
{
    if (!fits(memoryInUse, 0, size))
        return nullptr;
    void *block = std::malloc(kHeader + size);
    if (block == nullptr)
        return nullptr;
    headerOf(block) = {size, memoryInUse};
    if (memoryInUse != nullptr)
        *memoryInUse += size;
    return userPart(block);
}

void budgetFree(cmsContext, void *user)
{
    if (user == nullptr)
        return;
    void *block = blockOf(user);
    const BlockHeader header = headerOf(block);
    if (header.count != nullptr)
        *header.count -= header.size;
    std::free(block);
}

void *budgetRealloc(cmsContext context, void *user, cmsUInt32Number size)
{
    if (user == nullptr)
        return budgetMalloc(context, size);
    const BlockHeader old = headerOf(blockOf(user));
    if (!fits(old.count, old.size, size))
        return nullptr;
    void *block = std::realloc(blockOf(user), kHeader + size);
    if (block == nullptr)
        return nullptr;
    headerOf(block).size = size;
    if (old.count != nullptr)
        *old.count = *old.count - old.size + size;
    return userPart(block);
}

void ignoreError(cmsContext, cmsUInt32Number, const char *) {}

cmsPluginMemHandler budgetAllocator = {
    {cmsPluginMagicNumber, LCMS_VERSION, cmsPluginMemHandlerSig, nullptr},
    budgetMalloc,
    budgetFree,
    budgetRealloc,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

LcmsSession::LcmsSession() : outerMemoryInUse_(memoryInUse)
{
    memoryInUse = &memoryInUse_;
    if (const LcmsFunctions *functions = lcms()) {
        context_ = functions->createContext(&budgetAllocator, nullptr);
        if (context_ != nullptr)
            functions->setLogErrorHandler(context_, ignoreError);
    }
}

LcmsSession::~LcmsSession()
{
    if (context_ != nullptr)
        lcms()->deleteContext(context_);
    memoryInUse = outerMemoryInUse_;
}

} // namespace colour
