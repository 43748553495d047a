// ui/access: what assistive technology (AT-SPI) reads of forms and components.
//
// The component layer's side of Qt's accessibility (AT-SPI on Linux): the
// interfaces through which assistive technology reads forms and components.
#pragma once

namespace Accessibility {

// Makes Qt use the layer's interfaces for forms and components; called once
// the Qt application exists.
void Install();

} // namespace Accessibility
