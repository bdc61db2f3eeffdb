/*
 * A process-wide counting semaphore with one turn per processor, and at least one. The constructor
 * blocks until a turn is free, and the destructor gives it back.
 */
#include "core/runtime/file_scan_turn.h"

#include <algorithm>
#include <semaphore>
#include <thread>

namespace brevane::runtime {

namespace {

std::counting_semaphore<>& fileScanTurns()
{
    // hardware_concurrency may report 0; max makes that 1.
    static const auto processors = static_cast<std::ptrdiff_t>(std::max(1u, std::thread::hardware_concurrency()));
    static std::counting_semaphore<> turns(processors);
    return turns;
}

} // namespace

FileScanTurn::FileScanTurn()
{
    fileScanTurns().acquire();
}

FileScanTurn::~FileScanTurn()
{
    fileScanTurns().release();
}

} // namespace brevane::runtime
