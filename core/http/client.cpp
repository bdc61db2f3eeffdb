/*
 * Runs whole-body and header-only requests on the shared transfer engine while the calling thread
 * blocks. request() parses the address and takes the host's transfer slot. A Waiter then runs one
 * transfer, collecting its header block and body under a mutex. The slot is given back, and the
 * request is repeated after the Retry-After delay when the error is a retry status. whole() turns
 * the outcome into a Result for get() and getBytes(); open() stops at the header.
 */
#include "core/http/client.h"

#include "core/http/errors.h"
#include "core/http/retry_after.h"
#include "core/http/transfer.h"
#include "core/http/url.h"
#include "core/runtime/transfer_slots.h"

#include <condition_variable>
#include <string>
#include <type_traits>
#include <mutex>
#include <thread>

namespace brevane::http {

using boost::system::error_code;

namespace {

// How often a waiting caller asks whether it was stopped.
constexpr std::chrono::milliseconds kStopPoll{50};

struct Outcome {
    TransferEnd end;
    std::string headers;
    std::string body;
};

// One request on the engine, waited for on the calling thread.
class Waiter {
public:
    Waiter(const std::function<bool()>& stopped, bool headOnly) : stopped_(stopped), headOnly_(headOnly) {}

    Outcome run(const Url& url, const Request& request)
    {
        TransferEvents events;
        // Each event handler takes mutex_, because run() reads outcome_ and done_ on the waiting
        // thread.
        events.head = [this](const std::string& block, std::optional<std::uint64_t>) {
            std::lock_guard lock(mutex_);
            outcome_.headers = block;
            // Enough for an open: the body is not read.
            return headOnly_ ? make_error_code(ClientError::Cancelled) : error_code();
        };
        events.body = [this](const char* data, std::size_t size) {
            std::lock_guard lock(mutex_);
            outcome_.body.append(data, size);
            return error_code();
        };
        // Only end sets done_, so run() waits for the transfer to settle even after a cancel.
        events.end = [this](const TransferEnd& end) {
            std::lock_guard lock(mutex_);
            outcome_.end = end;
            done_ = true;
            ended_.notify_all();
        };
        auto transfer = Transfer::start(url, request, std::move(events));
        std::unique_lock lock(mutex_);
        // wait_for rather than wait: the loop also wakes every 50 ms to poll stopped_ while no
        // event arrives.
        while (!done_) {
            ended_.wait_for(lock, kStopPoll);
            if (!done_ && stopped_ && !cancelled_) {
                // The lock is released while stopped_ runs, so a slow callback does not hold up
                // the engine's events.
                lock.unlock();
                const bool stop = stopped_();
                lock.lock();
                if (stop) {
                    cancelled_ = true;
                    // cancel() is asked for only once; the loop still waits for end, which carries
                    // the final error.
                    transfer->cancel();
                }
            }
        }
        return std::move(outcome_);
    }

private:
    // Held by reference, so a Waiter must not outlive the caller's function object.
    const std::function<bool()>& stopped_;
    bool headOnly_;
    bool cancelled_ = false;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    Outcome outcome_;
};

bool waitUnlessStopped(std::chrono::milliseconds delay, const std::function<bool()>& stopped)
{
    const auto until = std::chrono::steady_clock::now() + delay;
    for (;;) {
        if (stopped && stopped())
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kStopPoll));
    }
}

// The request with its host's connection slot held, asked again after a 429 or 503.
Outcome request(const std::string& address, const Request& request, const std::function<bool()>& stopped,
                bool headOnly = false)
{
    Outcome outcome;
    const auto url = Url::tryParse(address);
    if (!url) {
        outcome.end.error = ClientError::BadAddress;
        return outcome;
    }
    for (int retries = 0;; ++retries) {
        if (!runtime::TransferSlots::instance().acquireBlocking(slotKey(*url), stopped)) {
            outcome.end.error = ClientError::Cancelled;
            return outcome;
        }
        // Taken only after acquireBlocking succeeds, and released right after the transfer, before
        // any retry wait.
        runtime::SlotToken slot;
        slot.take(slotKey(*url));
        outcome = Waiter(stopped, headOnly).run(*url, request);
        slot.release();
        if (outcome.end.error == ClientError::BadRedirect)
            outcome.end.error = ClientError::BadAddress; // the address it sent us to cannot be read
        // A header-only request ends with the Cancelled its head event returned; an accepted final
        // header makes that a success.
        if (headOnly && outcome.end.accepted)
            outcome.end.error = {};
        // With a 503 every time, retries runs from 0 to kMaxRetries, so kMaxRetries + 1 transfers
        // are made and the last outcome is returned.
        if (!isRetryStatus(outcome.end.error) || retries == kMaxRetries)
            return outcome;
        // No slot is held during this wait, so other requests to the host can proceed.
        if (!waitUnlessStopped(retryDelay(outcome.end.retryAfter), stopped)) {
            outcome.end.error = ClientError::Cancelled;
            return outcome;
        }
    }
}

} // namespace

namespace {

template <class Body>
Result<Answer<Body>> whole(const std::string& url, const Request& request, const std::function<bool()>& stopped)
{
    Outcome outcome = http::request(url, request, stopped);
    // The Failure keeps the host and whether a final header was accepted, so a failed body can be
    // told from a failed open.
    if (outcome.end.error)
        return Failure{outcome.end.error, outcome.end.host, outcome.end.accepted};
    Answer<Body> answer{std::move(outcome.headers), {}, std::move(outcome.end.peer)};
    // A string body is moved; any other Body is copied from the collected string.
    if constexpr (std::is_same_v<Body, std::string>) {
        answer.body = std::move(outcome.body);
    } else {
        answer.body.assign(outcome.body.begin(), outcome.body.end());
        std::string().swap(outcome.body); // not held twice while the caller works
    }
    return answer;
}

} // namespace

Result<Page> get(const std::string& url, const Request& request, const std::function<bool()>& stopped)
{
    return whole<std::string>(url, request, stopped);
}

Result<Answer<Bytes>> getBytes(const std::string& url, const Request& request, const std::function<bool()>& stopped)
{
    return whole<Bytes>(url, request, stopped);
}

Result<std::string> open(const std::string& url, const Request& request)
{
    // headOnly makes the head event return Cancelled, so the body is never read; no stop callback
    // is given.
    Outcome outcome = http::request(url, request, {}, true);
    if (outcome.end.error)
        return Failure{outcome.end.error, outcome.end.host, outcome.end.accepted};
    return std::move(outcome.headers);
}

} // namespace brevane::http
