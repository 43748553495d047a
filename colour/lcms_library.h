// LittleCMS, loaded the first time a picture's colours are converted rather
// than with the program: most pictures declare no colour space, and a
// library mapped at start keeps its symbol tables and some code resident
// (about 130 KB) in every run.
#pragma once

#include <lcms2.h>

namespace colour {

// The functions of LittleCMS that the conversions call.
struct LcmsFunctions
{
    decltype(&cmsCreateContext) createContext;
    decltype(&cmsDeleteContext) deleteContext;
    decltype(&cmsSetLogErrorHandlerTHR) setLogErrorHandler;
    decltype(&cmsOpenProfileFromMemTHR) openProfileFromMem;
    decltype(&cmsCreate_sRGBProfileTHR) createSRgbProfile;
    decltype(&cmsCreateRGBProfileTHR) createRgbProfile;
    decltype(&cmsCloseProfile) closeProfile;
    decltype(&cmsGetColorSpace) getColorSpace;
    decltype(&cmsGetDeviceClass) getDeviceClass;
    decltype(&cmsBuildGamma) buildGamma;
    decltype(&cmsFreeToneCurve) freeToneCurve;
    decltype(&cmsCreateTransformTHR) createTransform;
    decltype(&cmsDeleteTransform) deleteTransform;
    decltype(&cmsDoTransform) doTransform;
};

// The functions, the library loaded on the first call from any thread; null
// when it cannot be loaded, so that every conversion leaves its pixels as
// they are, as for a colour space LittleCMS cannot use.
const LcmsFunctions *lcms();

// The releases of what the functions above make, for Handle. Each is called
// only with a handle that a loaded library gave out.
void closeProfile(cmsHPROFILE profile);
void freeToneCurve(cmsToneCurve *curve);
void deleteTransform(cmsHTRANSFORM transform);

} // namespace colour
