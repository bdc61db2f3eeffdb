/*
 * Drives an asynchronous reader to completion on the calling thread. Each operation starts one
 * asynchronous call on the private I/O context, then runs that context until the handler has
 * stored the outcome. open holds a slot for the host and port and retries the statuses
 * isRetryStatus accepts, sleeping between tries for the delay the reply asked for and using a
 * fresh reader each time. readAll then pulls the body through readSome, up to a limit the caller
 * gives.
 */
#include "http/blocking_stream.h"

#include "http/errors.h"
#include "http/retry_after.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace brevane::http {

using boost::system::error_code;

BlockingStream::BlockingStream() : reader_(std::make_shared<AsyncReader>(io_)) {}

// drop runs the context once more so the closed reader's handlers finish before any member goes;
// the slot is given back only after that.
BlockingStream::~BlockingStream()
{
    drop();
    slot_.release();
}

void BlockingStream::drop()
{
    reader_->close();
    // restart is required once run has returned, else the next run returns at once and leaves the
    // handlers waiting.
    io_.restart();
    io_.run(); // let cancelled handlers finish before the reader or the context goes
}

error_code BlockingStream::open(const std::string& url, const Request& request)
{
    const Url parsed = Url::parse(url);
    for (int retries = 0;; ++retries) {
        // Blocks until a slot for this host and port is free, then records the key in slot_, which
        // is released before each retry and in the destructor.
        TransferSlots::instance().acquireBlocking(slotKey(parsed));
        slot_.take(slotKey(parsed));
        const error_code result = openOnce(parsed, request);
        if (result == ClientError::BadRedirect)
            throw UrlError("redirect without a usable location from " + url);
        // A success or a status that is not retried returns at once; with kMaxRetries retries the
        // open runs at most kMaxRetries + 1 times.
        if (!isRetryStatus(result) || retries == kMaxRetries)
            return result;
        // The delay is read before drop, while the failed reader still holds the reply it came
        // with.
        const auto delay = retryDelay(reader_->retryAfter());
        drop();
        slot_.release();
        std::this_thread::sleep_for(delay);
        // A new reader on the same context; drop has already closed the old one and drained its
        // handlers.
        reader_ = std::make_shared<AsyncReader>(io_);
    }
}

error_code BlockingStream::openOnce(const Url& url, const Request& request)
{
    error_code result;
    // result lives on this frame; run below returns only once no handler is left, so it has been
    // written by then.
    reader_->asyncOpen(url, request, [&result](error_code error) { result = error; });
    io_.restart();
    io_.run();
    return result;
}

std::size_t BlockingStream::readSome(char* data, std::size_t size, error_code& result)
{
    std::size_t stored = 0;
    reader_->asyncReadSome(data, size, [&](error_code error, std::size_t count) {
        result = error;
        stored = count;
    });
    io_.restart();
    io_.run();
    return stored;
}

error_code BlockingStream::readAll(std::string& body, std::size_t limit)
{
    error_code result;
    const std::size_t before = body.size();
    if (const auto announced = reader_->contentLength()) {
        // Known length: read in place, in as few reads as the socket allows. The length is
        // the peer's word: beyond 16 MiB the memory grows only as bytes arrive (below).
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>({*announced, 16u << 20, limit}));
        body.resize(before + length);
        std::size_t offset = 0;
        while (!result && offset < length)
            offset += readSome(body.data() + before + offset, length - offset, result);
        // Shrinks back to what arrived when a read failed or ended early.
        body.resize(before + offset);
    }
    std::vector<char> chunk(64 * 1024);
    // Runs until readSome reports an error; eof there marks the body's end and is what the caller
    // gets back.
    while (!result) {
        const std::size_t room = limit - (body.size() - before);
        if (room == 0) {
            // Full: the body must end here, else it is too large.
            char probe = 0;
            // One byte past limit means the body is larger than limit.
            if (readSome(&probe, 1, result) > 0)
                return boost::asio::error::message_size;
            break;
        }
        const std::size_t stored = readSome(chunk.data(), std::min(chunk.size(), room), result);
        body.append(chunk.data(), stored);
        // The buffer doubles after each read that filled it, up to 1 MiB: 64, 128, 256, 512, then
        // 1024 KiB.
        if (stored == chunk.size() && chunk.size() < (1u << 20))
            chunk.resize(chunk.size() * 2);
    }
    return result;
}

} // namespace brevane::http
