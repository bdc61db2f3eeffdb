#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace hostile {

// Time-outs the tests give the client in place of the 300 s ones.
inline constexpr std::chrono::milliseconds kTimeout{1500};
// What a step may take beyond its time-outs on a busy machine before it counts as hung.
inline constexpr std::chrono::seconds kSlack{10};

void shortenTimeouts();

// Runs `work` on a thread of its own and waits at most `limit`; empty when it did not end
// in time (the thread is then left behind, to end when the site lets go of it).
template <typename T> std::optional<T> within(std::chrono::milliseconds limit, std::function<T()> work)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T value = work();
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(value);
        shared->ended.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    shared->ended.wait_for(lock, limit, [&] { return shared->result.has_value(); });
    return shared->result;
}

// A fresh folder under the system's temporary folder, removed with the object.
using testsupport::readFile;
using testsupport::TempDir;
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace hostile
