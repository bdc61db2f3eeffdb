#pragma once

#include "core/http/async_reader.h"
#include "core/runtime/transfer_slots.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace brevane::http {

// The asynchronous reader driven on the calling thread with a private I/O context.
// The open waits for a connection slot of the host and holds it until the stream goes;
// a 429 or 503 answer is asked again after its Retry-After, without the slot meanwhile.
class BlockingStream {
public:
    // `stopped`, when set, is asked several times a second while the stream waits (for a
    // slot, the site or a Retry-After); once it says yes the wait ends with Cancelled.
    explicit BlockingStream(std::function<bool()> stopped = {});
    ~BlockingStream();
    BlockingStream(const BlockingStream&) = delete;
    BlockingStream& operator=(const BlockingStream&) = delete;

    // BadAddress for an unparsable address or redirect location.
    boost::system::error_code open(const std::string& url, const Request& request);
    const std::string& headerBlock() const { return reader_->headerBlock(); }
    const std::string& host() const { return reader_->host(); } // of the last step, after redirects
    // Appends the body to `body` until its end; returns eof on a whole body, else the error:
    // TooLarge at once when the announced length passes `limit`, or once more than `limit`
    // bytes came (`body` then ends at the limit).
    boost::system::error_code readAll(std::string& body, std::size_t limit = std::numeric_limits<std::size_t>::max());
    // The same into bytes: a picture's body needs no second copy to become them.
    boost::system::error_code readAll(std::vector<unsigned char>& body,
                                      std::size_t limit = std::numeric_limits<std::size_t>::max());

private:
    boost::system::error_code openOnce(const Url& url, const Request& request);
    void drop(); // closes the reader and lets its cancelled handlers finish
    template <class Buffer> boost::system::error_code readAllInto(Buffer& body, std::size_t limit);
    std::size_t readSome(char* data, std::size_t size, boost::system::error_code& result);
    void runUntil(const bool& done);
    bool waitUnlessStopped(std::chrono::milliseconds delay);
    boost::system::error_code translate(boost::system::error_code error) const;

    std::function<bool()> stopped_;
    bool cancelled_ = false;
    boost::asio::io_context io_;
    std::shared_ptr<AsyncReader> reader_;
    SlotToken slot_; // given back once the connection is closed
};

} // namespace brevane::http
