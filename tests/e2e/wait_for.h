// Waiting for conditions of a program that runs in another process.
#pragma once

#include <chrono>
#include <thread>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long any single expectation may take to come true: generous, for the
// sanitizer build on a machine busy on every core. A wait ends as soon as
// what it waits for comes, so only a failing test waits this long.
inline constexpr milliseconds kPatience{30'000};

// Polls `condition` until it holds or `patience` has run out; returns whether it held.
template <class Condition> bool waitFor(Condition condition, milliseconds patience = kPatience)
{
    const auto deadline = Clock::now() + patience;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(3));
    }
}

} // namespace e2e
