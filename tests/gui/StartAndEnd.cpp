// The application brought up and torn down as the program does it, from the
// process's very start: the font configuration's warm-up and the start-up
// deadline run beside Qt's start, and everything ends with the process's
// end. A program of its own, as the application reads the process's command
// line, which must hold no test options, and must start Qt itself. It exits
// with the application's status, 0; under the sanitizers, a race, a leak or a
// fault on the way fails it.
#include "ui/TApplication.h"

#include <QApplication>
#include <QTimer>

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    QTimer::singleShot(0, qApp, [] { Application->Terminate(); });
    return Application->Run();
}
