#include "ui/platform/ThreadPlacement.h"

int ThreadPlacement::CurrentProcessor()
{
    return ::sched_getcpu();
}

void ThreadPlacement::LeaveProcessor(int processor)
{
    MoveOff(processor);
}

std::optional<cpu_set_t> ThreadPlacement::Elsewhere(const cpu_set_t &allowed, int processor)
{
    if (processor < 0 || processor >= CPU_SETSIZE || !CPU_ISSET(processor, &allowed))
        return std::nullopt;
    cpu_set_t others = allowed;
    CPU_CLR(processor, &others);
    if (CPU_COUNT(&others) == 0)
        return std::nullopt;
    return others;
}

int ThreadPlacement::MoveOff(int processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    const std::optional<cpu_set_t> others = Elsewhere(allowed, processor);
    // The system moves a thread that narrows its own processors before the
    // call returns; widened again, it stays where it is until the balancer
    // finds a reason to move it.
    if (!others || ::sched_setaffinity(0, sizeof *others, &*others) != 0)
        return -1;
    const int movedTo = ::sched_getcpu();
    ::sched_setaffinity(0, sizeof allowed, &allowed);
    return movedTo;
}
