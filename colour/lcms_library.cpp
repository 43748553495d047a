/*
 * Resolves the LittleCMS functions at run time into one table, all or nothing: a single missing
 * name makes lcms() return null. The table is filled once and only read afterwards. The release
 * functions call through it unchecked, so they need a handle that came from a successful lcms().
 */
#include "colour/lcms_library.h"

#include <dlfcn.h>
#include <optional>

namespace colour {
namespace {

// The library the headers describe, by its soname.
static_assert(LCMS_VERSION / 1000 == 2, "the soname below is that of LittleCMS 2");
constexpr char kLibrary[] = "liblcms2.so.2";

// The cast takes its type from the field passed in, so the compiler cannot catch a name paired
// with the wrong field.
template <typename Function> bool bind(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<LcmsFunctions> load()
{
    // RTLD_NOW makes unresolved symbols fail here, as null, rather than at a later call.
    void *library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    LcmsFunctions f{};
    if (bind(library, "cmsCreateContext", f.createContext) &&
        bind(library, "cmsDeleteContext", f.deleteContext) &&
        bind(library, "cmsSetLogErrorHandlerTHR", f.setLogErrorHandler) &&
        bind(library, "cmsOpenProfileFromMemTHR", f.openProfileFromMem) &&
        bind(library, "cmsCreate_sRGBProfileTHR", f.createSRgbProfile) &&
        bind(library, "cmsCreateRGBProfileTHR", f.createRgbProfile) &&
        bind(library, "cmsCloseProfile", f.closeProfile) &&
        bind(library, "cmsGetColorSpace", f.getColorSpace) &&
        bind(library, "cmsGetDeviceClass", f.getDeviceClass) &&
        bind(library, "cmsBuildGamma", f.buildGamma) &&
        bind(library, "cmsFreeToneCurve", f.freeToneCurve) &&
        bind(library, "cmsCreateTransformTHR", f.createTransform) &&
        bind(library, "cmsDeleteTransform", f.deleteTransform) &&
        bind(library, "cmsDoTransform", f.doTransform))
        return f;
    // A library without one of them is left loaded, unused.
    return std::nullopt;
}

} // namespace

const LcmsFunctions *lcms()
{
    // Initialised once even when threads race here; a failed load is kept too, so later calls do
    // not retry it.
    static const std::optional<LcmsFunctions> functions = load();
    return functions ? &*functions : nullptr;
}

void closeProfile(cmsHPROFILE profile)
{
    lcms()->closeProfile(profile);
}

void freeToneCurve(cmsToneCurve *curve)
{
    lcms()->freeToneCurve(curve);
}

void deleteTransform(cmsHTRANSFORM transform)
{
    lcms()->deleteTransform(transform);
}

} // namespace colour
