// The display going away under the running program: the X server dies, or
// the compositor goes away.
//
// Qt's platform plugins then end the process with exit(1). exit() runs the
// destructors of static objects while the windows and Qt itself are still
// alive, in an order that Qt does not survive (a crash and a core file), and
// on X11 Qt first prints a warning for every request that failed on the way.
// While the handling is armed, such an exit ends the process at once with
// status 1 and one line on standard error, and runs no destructors; Qt's
// warnings about a broken connection are left out.
//
// The Wayland platform reports a broken connection with a warning of its
// own, from its event thread and from the main thread alike, and then ends
// the process itself, past exit handlers; the X11 platform reports one found
// while Qt starts, before handling is armed, and exits. Such a report, from
// the start-up on, ends the process the same way instead.
#pragma once

class QString;

namespace DisplayLoss {

// Watches Qt's messages for its platforms' reports of a broken connection,
// and Xlib for a broken X connection, and keeps a write to a connection that
// has gone from ending the process on SIGPIPE; call it before the Qt
// application starts, as the display can go while Qt starts.
void Watch();
// Ends the process as above when `message` is such a report, else returns: for
// a message handler that holds Qt's messages back for a while.
void EndOnLossReport(const QString &message);

// Ends the process for the display's loss, as above, whether or not the
// handling is armed: for a start-up that found the display gone.
[[noreturn]] void EndForLoss();

// Arms the handling; the Qt application must exist. Exit handlers run in the
// reverse order of their registration, so arming again later keeps it ahead
// of static objects created in between.
void Arm();
// The normal end, before the Qt application is destroyed: the program tears
// its Qt objects down itself.
void Disarm();

} // namespace DisplayLoss
