#include "http/blocking_stream.h"

#include "http/errors.h"

namespace brevane::http {

using boost::system::error_code;

BlockingStream::BlockingStream() : reader_(std::make_shared<AsyncReader>(io_)) {}

BlockingStream::~BlockingStream()
{
    reader_->close();
    io_.restart();
    io_.run(); // let cancelled handlers finish before the context goes
}

error_code BlockingStream::open(const std::string& url, const Request& request)
{
    const Url parsed = Url::parse(url);
    error_code result;
    reader_->asyncOpen(parsed, request, [&result](error_code error) { result = error; });
    io_.restart();
    io_.run();
    if (result == ClientError::BadRedirect)
        throw UrlError("redirect without a usable location from " + url);
    return result;
}

error_code BlockingStream::readAll(std::string& body)
{
    constexpr std::size_t kChunk = 64 * 1024;
    error_code result;
    while (!result) {
        const std::size_t before = body.size();
        body.resize(before + kChunk);
        std::size_t stored = 0;
        reader_->asyncReadSome(body.data() + before, kChunk, [&](error_code error, std::size_t count) {
            result = error;
            stored = count;
        });
        io_.restart();
        io_.run();
        body.resize(before + stored);
    }
    return result;
}

} // namespace brevane::http
