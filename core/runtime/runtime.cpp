#include "core/runtime/runtime.h"

#include <boost/asio/executor_work_guard.hpp>

#include <thread>

namespace brevane::runtime {

Runtime& Runtime::get()
{
    static Runtime* const runtime = new Runtime; // never deleted: see the class comment
    return *runtime;
}

Runtime::Runtime() : io_(std::make_shared<boost::asio::io_context>())
{
    std::thread([this] { runIo(); }).detach(); // never joined: it ends with the process
}

void Runtime::startService(std::function<void()> loop)
{
    std::thread(std::move(loop)).detach(); // never joined: it ends with the process
}

void Runtime::runIo()
{
    auto guard = boost::asio::make_work_guard(*io_);
    for (;;) {
        // The I/O thread's entry: a throwing handler must not end every later transfer.
        try {
            io_->run();
            return;
        } catch (...) {
        }
    }
}

} // namespace brevane::runtime
