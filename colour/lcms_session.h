// A LittleCMS context for one conversion: errors are swallowed (nothing is
// printed) and every allocation made through it counts against a budget, so
// that a hostile profile cannot make LittleCMS take memory without bound.
#pragma once

#include "colour/handle.h"
#include "colour/lcms_library.h"

#include <cstddef>

namespace colour {

// What one conversion may hold at once: profiles, pipelines and the
// precalculated transform, with room to spare for large LUT-based profiles.
inline constexpr std::size_t kMemoryBudget = std::size_t{64} << 20;

class LcmsSession
{
public:
    LcmsSession();
    ~LcmsSession();
    LcmsSession(const LcmsSession &) = delete;
    LcmsSession &operator=(const LcmsSession &) = delete;

    // Null when LittleCMS could not be loaded or could not make the context.
    cmsContext context() const { return context_; }

private:
    std::size_t memoryInUse_ = 0;
    std::size_t *outerMemoryInUse_;
    cmsContext context_ = nullptr;
};

using Profile = Handle<cmsHPROFILE, closeProfile>;

} // namespace colour
