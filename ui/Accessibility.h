// The component layer's side of Qt's accessibility (AT-SPI on Linux): its
// interfaces, and the events telling assistive technology of changes.
#pragma once

class TTimer;

namespace Accessibility {

// Makes Qt use the layer's interfaces for forms and components; called once
// the Qt application exists.
void Install();

// Tells that the animations `timer` drives have started or stopped.
void TimerSwitched(const TTimer *timer);

} // namespace Accessibility
