#include "colour/lcms_session.h"

#include <cstdlib>
#include <lcms2_plugin.h>

namespace colour {
namespace {

// The allocator knows a block's size from a header in front of it, kept at
// the strictest alignment so that the block itself stays aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// LittleCMS gives its allocator only the context; a session is confined to the
// thread that made it, so the count of the thread's current session is used.
thread_local std::size_t *memoryInUse = nullptr;

std::size_t &blockSize(void *block)
{
    return *static_cast<std::size_t *>(block);
}

void *userPart(void *block)
{
    return static_cast<unsigned char *>(block) + kHeader;
}

void *blockOf(void *user)
{
    return static_cast<unsigned char *>(user) - kHeader;
}

bool fits(std::size_t release, std::size_t request)
{
    if (memoryInUse == nullptr)
        return true;
    return request <= kMemoryBudget - (*memoryInUse - release);
}

void account(std::size_t released, std::size_t taken)
{
    if (memoryInUse != nullptr)
        *memoryInUse = *memoryInUse - released + taken;
}

void *budgetMalloc(cmsContext, cmsUInt32Number size)
{
    if (!fits(0, size))
        return nullptr;
    void *block = std::malloc(kHeader + size);
    if (block == nullptr)
        return nullptr;
    blockSize(block) = size;
    account(0, size);
    return userPart(block);
}

void budgetFree(cmsContext, void *user)
{
    if (user == nullptr)
        return;
    void *block = blockOf(user);
    account(blockSize(block), 0);
    std::free(block);
}

void *budgetRealloc(cmsContext context, void *user, cmsUInt32Number size)
{
    if (user == nullptr)
        return budgetMalloc(context, size);
    const std::size_t old = blockSize(blockOf(user));
    if (!fits(old, size))
        return nullptr;
    void *block = std::realloc(blockOf(user), kHeader + size);
    if (block == nullptr)
        return nullptr;
    blockSize(block) = size;
    account(old, size);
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
    context_ = cmsCreateContext(&budgetAllocator, nullptr);
    if (context_ != nullptr)
        cmsSetLogErrorHandlerTHR(context_, ignoreError);
}

LcmsSession::~LcmsSession()
{
    if (context_ != nullptr)
        cmsDeleteContext(context_);
    memoryInUse = outerMemoryInUse_;
}

Profile::~Profile()
{
    if (handle_ != nullptr)
        cmsCloseProfile(handle_);
}

} // namespace colour
