#include "core/runtime/io_service_provider.h"

#include <boost/asio/executor_work_guard.hpp>

#include <atomic>
#include <mutex>
#include <thread>

namespace brevane::runtime {

struct io_service_provider::Impl {
    Impl() : service(std::make_shared<boost::asio::io_context>()), thread(new std::thread([this] { run(); }))
    {
        thread->detach(); // never joined: it ends with the process
    }

    void run()
    {
        auto guard = boost::asio::make_work_guard(*service);
        for (;;) {
            try {
                service->run();
                return;
            } catch (...) {
                // A throwing handler must not end every later transfer; go on serving.
            }
        }
    }

    std::shared_ptr<boost::asio::io_context> service;
    std::thread* thread;
};

namespace {
std::atomic<io_service_provider*> provider{nullptr};
std::mutex creation;
} // namespace

io_service_provider::io_service_provider() : impl_(new Impl) {}

io_service_provider& io_service_provider::get()
{
    if (auto* existing = provider.load(std::memory_order_acquire))
        return *existing;
    std::lock_guard lock(creation);
    if (auto* existing = provider.load(std::memory_order_relaxed))
        return *existing;
    // Deliberately never deleted: detached threads may use it until the process ends.
    auto* created = new io_service_provider;
    provider.store(created, std::memory_order_release);
    return *created;
}

std::shared_ptr<boost::asio::io_context> io_service_provider::service() const
{
    return impl_->service;
}

} // namespace brevane::runtime
