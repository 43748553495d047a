// ui/platform: the glue to the display server and the process: start-up and its
// deadline, the loss of the display, native windows, pixmaps, screen density.
//
// Brings up the Qt application, which opens the display. When Qt can open no
// platform at all it would abort the process; instead this writes one line
// naming what was tried to standard error and exits with status 1. Once the
// display is open, the handling of its loss (DisplayLoss) is armed.
#pragma once

#include <memory>

class QApplication;

std::unique_ptr<QApplication> StartQtApplication(int &argc, char **argv);
