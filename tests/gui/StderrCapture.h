// Standard error kept in memory while the object lives: what the code under
// test writes there, and what libraries it calls would write past it.
//
// It swaps the process's file descriptor 2, so what any other thread writes
// meanwhile lands here too.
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
