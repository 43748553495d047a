// The colour fields the decoder read from a frame's file, handed to the colour
// library in its own terms. Without Qt, so that the fuzz target converts the
// colours of what it decodes exactly as a frame's are converted.
#pragma once

#include "bmp/bmp.h"
#include "colour/colour.h"

// Refers to `decoded`'s profile: keep the image while the result is in use.
inline colour::DeclaredColourSpace DeclaredColourSpaceOf(const bmp::Image &decoded)
{
    colour::DeclaredColourSpace declared;
    declared.iccProfile = decoded.iccProfile;
    declared.renderingIntent = decoded.renderingIntent;
    if (decoded.calibrated)
        declared.calibrated =
            colour::CalibratedRgb{decoded.calibrated->endpoints, decoded.calibrated->gamma};
    return declared;
}
