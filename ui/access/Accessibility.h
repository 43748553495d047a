// ui/access: what assistive technology (AT-SPI) reads of forms and components.
//
// The component layer's side of Qt's accessibility (AT-SPI on Linux): the
// interfaces through which assistive technology reads forms and components.
#pragma once

namespace Accessibility {

// Makes Qt use the layer's interfaces for forms and components; called once
// the Qt application exists.
void Install();

// Whether Qt makes a bridge to assistive technology (AT-SPI) on the
// platform it runs on: the desktop ones.
bool BridgeExpected();

// Qt's bridge connects to the session bus at the first accessibility event,
// which comes while the main form is built, and waits for the bus there.
// Called on a thread of its own once the Qt application exists, this makes
// that connection beside the form's building, and the bridge finds it made.
void ConnectToSessionBus();

} // namespace Accessibility
