/*
 * Sets and reads a stop flag under a mutex, so any thread may call either.
 */
#include "core/http/controller.h"

namespace brevane {

void Controller::Impl::stop()
{
    std::lock_guard lock(mutex_);
    stopped_ = true;
}

bool Controller::Impl::isStopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

} // namespace brevane
