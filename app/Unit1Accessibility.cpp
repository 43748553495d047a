// What the animation window's components are for, as a screen reader tells
// it: the buttons by what they do rather than by their arrows, and the image
// as the animation that T1 drives.
#include "ui/AccessibleInfo.h"

namespace {

const AccessibleInfoRegistration registration(
    "TForm1",
    {
        {"btnMinus",
         {.name = QStringLiteral("Shorter interval"),
          .description = QStringLiteral("Makes the interval between frames 5 ms shorter")}},
        {"btnPlus",
         {.name = QStringLiteral("Longer interval"),
          .description = QStringLiteral("Makes the interval between frames 5 ms longer")}},
        {"Im1", {.name = QStringLiteral("Animation"), .animationTimer = QStringLiteral("T1")}},
    });

} // namespace
