// Standard error kept in memory while the object lives, for what libraries
// write there on their own, past Qt's message handler: Qt's PNG reader gives
// libpng a warning function only, so libpng prints its errors itself, with
// its default error function, straight to standard error.
//
// It swaps the process's file descriptor 2, so what any other thread writes
// meanwhile lands here too; DisplayLoss writes its last line to a copy of
// standard error taken before.
#pragma once

#include <QString>

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Ends the capture and gives what was written.
    QString Text();

private:
    void Restore();

    int file_ = -1;
    int saved_ = -1;
};
