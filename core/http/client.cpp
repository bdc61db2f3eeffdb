#include "core/http/client.h"

#include "core/http/blocking_stream.h"
#include "core/http/errors.h"

#include <boost/asio/error.hpp>

namespace brevane::http {

using boost::system::error_code;

bool get(const std::string& url, const Request& request, std::string& headers, std::string& body, error_code* error,
         error_code* readError)
{
    BlockingStream stream;
    const error_code opened = stream.open(url, request);
    if (error)
        *error = opened;
    if (opened)
        return false;
    headers = stream.headerBlock();
    std::string content;
    const error_code read =
        request.bodyLimit > 0 ? stream.readAll(content, request.bodyLimit) : stream.readAll(content);
    if (readError)
        *readError = read == boost::asio::error::eof ? error_code() : read;
    body = std::move(content);
    return true;
}

error_code fetch(const std::string& url, const Request& request, std::string& headers, std::string& body,
                 const std::function<bool()>& stopped, std::string* failedHost)
{
    BlockingStream stream(stopped);
    const auto failed = [&](error_code error) {
        if (failedHost)
            *failedHost = stream.host();
        return error;
    };
    if (const error_code opened = stream.open(url, request))
        return failed(opened);
    std::string content;
    const error_code read =
        request.bodyLimit > 0 ? stream.readAll(content, request.bodyLimit) : stream.readAll(content);
    if (read != boost::asio::error::eof)
        return failed(read ? read : make_error_code(ClientError::ShortBody));
    headers = stream.headerBlock();
    body = std::move(content);
    return {};
}

bool open(const std::string& url, const Request& request, error_code* error)
{
    BlockingStream stream;
    const error_code opened = stream.open(url, request);
    if (error)
        *error = opened;
    return !opened;
}

} // namespace brevane::http
