#pragma once

#include "http/async_reader.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>

namespace brevane::http {

// The asynchronous reader driven on the calling thread with a private I/O context.
class BlockingStream {
public:
    BlockingStream();
    ~BlockingStream();
    BlockingStream(const BlockingStream&) = delete;
    BlockingStream& operator=(const BlockingStream&) = delete;

    // Throws UrlError for an unparsable address or redirect location.
    boost::system::error_code open(const std::string& url, const Request& request);
    const std::string& headerBlock() const { return reader_->headerBlock(); }
    // Appends the body to `body` until its end; returns eof on a whole body, else the error.
    boost::system::error_code readAll(std::string& body);

private:
    std::size_t readSome(char* data, std::size_t size, boost::system::error_code& result);

    boost::asio::io_context io_;
    std::shared_ptr<AsyncReader> reader_;
};

} // namespace brevane::http
