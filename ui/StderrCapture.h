// Standard error kept in memory while the object lives, for what libraries
// write there on their own.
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
