/*
 * Drives an AsyncReader to its end on the calling thread by running a private io_context until a
 * handler sets a done flag. open() parses the address, waits for the host's transfer slot and runs
 * one open. On a retry status it gives back the reader and the slot, waits out the Retry-After
 * delay and tries again with a fresh reader. readAll() calls readSome() until the reader reports
 * an end or an error. A stop callback, when set, is polled every 50 ms; once it says yes, the
 * reader is closed and the failing step reports Cancelled.
 */
#include "core/http/blocking_stream.h"

#include "core/http/errors.h"
#include "core/http/retry_after.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace brevane::http {

using boost::system::error_code;

namespace {
// How often a waiting stream asks whether it was stopped.
constexpr std::chrono::milliseconds kStopPoll{50};
} // namespace

BlockingStream::BlockingStream(std::function<bool()> stopped)
    : stopped_(std::move(stopped)), reader_(std::make_shared<AsyncReader>(io_))
{
}

BlockingStream::~BlockingStream()
{
    // drop() comes first, so the connection is closed and its handlers have run before the slot is
    // handed to another transfer.
    drop();
    slot_.release();
}

void BlockingStream::drop()
{
    reader_->close();
    // A run() that returned leaves the context stopped; without restart() the next run() would
    // return at once.
    io_.restart();
    io_.run(); // let cancelled handlers finish before the reader or the context goes
}

error_code BlockingStream::translate(error_code error) const
{
    // After a stop, any error becomes Cancelled; a success still passes through unchanged.
    return error && cancelled_ ? make_error_code(ClientError::Cancelled) : error;
}

void BlockingStream::runUntil(const bool& done)
{
    // Without a stop callback there is nothing to poll, so the context simply runs until it is out
    // of work.
    if (!stopped_) {
        io_.restart();
        io_.run();
        return;
    }
    while (!done) {
        io_.restart();
        // run_for returns after at most 50 ms, or sooner when work runs out, so the stop callback
        // is asked about twenty times a second.
        io_.run_for(kStopPoll);
        // cancelled_ keeps the reader from being closed twice; the loop keeps running until the
        // closed step's handler sets done.
        if (!done && !cancelled_ && stopped_()) {
            cancelled_ = true;
            reader_->close(); // the pending step ends with an error now
        }
    }
}

bool BlockingStream::waitUnlessStopped(std::chrono::milliseconds delay)
{
    const auto until = std::chrono::steady_clock::now() + delay;
    for (;;) {
        // The stop is checked before the clock, so a stop is seen even with a zero delay. Sleeps
        // are cut into 50 ms slices: a 120 ms delay sleeps 50, 50 and then 20 ms.
        if (stopped_ && stopped_())
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kStopPoll));
    }
}

error_code BlockingStream::open(const std::string& url, const Request& request)
{
    const auto address = Url::tryParse(url);
    if (!address)
        return ClientError::BadAddress;
    const Url& parsed = *address;
    // retries counts attempts after the first; once it reaches kMaxRetries, a retry status is
    // returned as it is.
    for (int retries = 0;; ++retries) {
        if (!TransferSlots::instance().acquireBlocking(slotKey(parsed), stopped_))
            return ClientError::Cancelled;
        // Recorded in slot_ so that the destructor, or the next retry, gives the slot back.
        slot_.take(slotKey(parsed));
        const error_code result = translate(openOnce(parsed, request));
        if (result == ClientError::BadRedirect)
            return ClientError::BadAddress; // the address it sent us to cannot be read
        if (!isRetryStatus(result) || retries == kMaxRetries)
            return result;
        // The delay is read before drop(), while the reader still holds the last header.
        const auto delay = retryDelay(reader_->retryAfter());
        // The connection goes before the slot, and the slot before the wait, so other transfers to
        // the host can use it in the meantime.
        drop();
        slot_.release();
        if (!waitUnlessStopped(delay))
            return ClientError::Cancelled;
        reader_ = std::make_shared<AsyncReader>(io_);
    }
}

error_code BlockingStream::openOnce(const Url& url, const Request& request)
{
    error_code result;
    bool done = false;
    // The handler captures locals by reference; runUntil does not return until done is set.
    reader_->asyncOpen(url, request, [&](error_code error) {
        result = error;
        done = true;
    });
    runUntil(done);
    return result;
}

std::size_t BlockingStream::readSome(char* data, std::size_t size, error_code& result)
{
    std::size_t stored = 0;
    bool done = false;
    reader_->asyncReadSome(data, size, [&](error_code error, std::size_t count) {
        result = error;
        stored = count;
        done = true;
    });
    runUntil(done);
    result = translate(result);
    return stored;
}

template <class Buffer> error_code BlockingStream::readAllInto(Buffer& body, std::size_t limit)
{
    error_code result;
    const std::size_t before = body.size();
    if (const auto announced = reader_->contentLength()) {
        if (*announced > limit)
            return ClientError::TooLarge; // refused before a byte of it is read
        // Known length: read in place, in as few reads as the socket allows. The length is
        // the peer's word: beyond 16 MiB the memory grows only as bytes arrive (below).
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(*announced, 16u << 20));
        // Example: with 40 MiB announced and a higher limit, only 16 MiB is sized here; the loop
        // below reads the rest.
        body.resize(before + length);
        std::size_t offset = 0;
        while (!result && offset < length)
            offset += readSome(reinterpret_cast<char*>(body.data()) + before + offset, length - offset, result);
        // Trimmed to what arrived, so a body cut short leaves no zero bytes at its end; an error
        // in result then skips the loop below.
        body.resize(before + offset);
    }
    // Chunks start at 64 KiB and double each time one fills: 128, 256, 512 KiB, then 1 MiB, where
    // they stay.
    std::vector<char> chunk(64 * 1024);
    while (!result) {
        // Counts only the bytes this call added; `before` leaves out what body already held.
        const std::size_t room = limit - (body.size() - before);
        if (room == 0) {
            // Full: the body must end here, else it is too large.
            char probe = 0;
            // A one-byte probe tells a body that ends exactly at the limit (no byte, eof) from one
            // that goes on.
            if (readSome(&probe, 1, result) > 0)
                return ClientError::TooLarge;
            break;
        }
        const std::size_t stored = readSome(chunk.data(), std::min(chunk.size(), room), result);
        body.insert(body.end(), chunk.data(), chunk.data() + stored);
        if (stored == chunk.size() && chunk.size() < (1u << 20))
            chunk.resize(chunk.size() * 2);
    }
    return result;
}

error_code BlockingStream::readAll(std::string& body, std::size_t limit)
{
    return readAllInto(body, limit);
}

error_code BlockingStream::readAll(std::vector<unsigned char>& body, std::size_t limit)
{
    return readAllInto(body, limit);
}

} // namespace brevane::http
