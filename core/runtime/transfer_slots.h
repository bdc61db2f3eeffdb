#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace brevane::runtime {

// Bounds the connections open at once to one host, across page fetches and downloads
// of every thread; the rest wait in the order they came. Whoever waits holds no slot.
// A host is named by a key its callers make, "host:port" (http::slotKey): the runtime
// knows nothing of addresses.
class TransferSlots {
public:
    static constexpr int kMaxPerHost = 6;
    static TransferSlots& instance(); // the Runtime's

    // Runs `begin` now when a slot of `host` is free, else when one is released (then on
    // the releasing thread, so `begin` must not block).
    void acquire(const std::string& host, std::function<void()> begin);
    // Blocks the calling thread until it holds a slot of `host` (true), or until
    // `stopped`, asked several times a second, says yes (false: no slot is held).
    bool acquireBlocking(const std::string& host, const std::function<bool()>& stopped = {});
    void release(const std::string& host);

    int openNow(const std::string& host); // for tests

private:
    struct Host {
        int open = 0;
        std::deque<std::function<void()>> waiting;
    };
    std::mutex mutex_;
    std::map<std::string, Host> hosts_;
};

// Holds at most one slot and gives it back when released or destroyed.
class SlotToken {
public:
    SlotToken() = default;
    ~SlotToken() { release(); }
    SlotToken(const SlotToken&) = delete;
    SlotToken& operator=(const SlotToken&) = delete;

    void take(std::string host) // record a slot obtained from TransferSlots
    {
        release();
        host_ = std::move(host);
        held_ = true;
    }
    void release()
    {
        if (held_)
            TransferSlots::instance().release(host_);
        held_ = false;
    }

private:
    std::string host_;
    bool held_ = false;
};

} // namespace brevane::runtime
